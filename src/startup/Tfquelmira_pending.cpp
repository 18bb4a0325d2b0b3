#include "startup/Tfquelmira.h"

// Handlers bound by the layout whose work arrives with the window keys.
void Tfquelmira::FormKeyDown(TObject* /*Sender*/, quint16& /*Key*/, TShiftState /*Shift*/)
{
}
