#pragma once

#include <functional>

// While one lives, the thread is inside a call that blocks it (a login, say), and the mouse
// pointer shows the hourglass. The layers that block know nothing of the screen: the
// user-interface layer says how the pointer is shown (SetShow); without it nothing is
// shown. Nested ones show the pointer once, from the first begun to the last ended.
class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

    // `show(true)` when the first BusyCursor begins, `show(false)` when the last one ends;
    // an empty function shows nothing. Called on the thread that blocks; never throws.
    static void SetShow(std::function<void(bool busy)> show);
};
