#pragma once

// Root of the component model: anything that can be the sender of an event.
class TObject {
public:
    virtual ~TObject() = default;
};
