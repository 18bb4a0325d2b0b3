#pragma once

class Tfquelmira;

// The layout of the main window: its settings, its data components (connection, dataset
// chains, field components, data source), its controls with their places, texts, fonts and
// tab order, and the binding of their events to the window's operations.
namespace brisdelpvpref {
// Builds the layout into a window under construction. Every component is owned by the
// window, named (also as Qt object name) and stored in the window's member of that name.
// Controls with the same parent are created bottom to top of the stacking order.
void CreateComponents(Tfquelmira& form);
// Releases the window's data components (its widgets go with the window): the client
// datasets first, the connection last, so that nothing is left using what is gone.
// Nothing is saved; the members are left null.
void ReleaseDataComponents(Tfquelmira& form);
}
