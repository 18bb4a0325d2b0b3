#pragma once

class Tfquelmira;

// The layout of the main window: its settings, its controls with their places, texts, fonts
// and tab order, and the binding of their events to the window's operations.
namespace brisdelpvpref {
// Builds the layout into a window under construction. Every component is owned by the
// window, named (also as Qt object name) and stored in the window's member of that name.
// Controls with the same parent are created bottom to top of the stacking order.
void CreateComponents(Tfquelmira& form);
}
