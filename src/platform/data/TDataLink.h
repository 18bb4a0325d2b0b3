#pragma once

// A data-aware control's hold on the row being edited: what the user typed into it that is
// not written to the row yet (a grid's open cell editor). Before a dataset stores or drops
// the row being edited or inserted, it asks every link of its data sources to write that
// into the row, so that nothing typed is lost to a post, a move or a save started
// elsewhere (a function key, a navigator button).
class TDataLink {
public:
    virtual ~TDataLink() = default;
    // Writes what the control holds into the current row's fields; nothing when it holds
    // nothing. Raises what writing a field raises (a text that is no value of the field).
    virtual void UpdateData() = 0;
};
