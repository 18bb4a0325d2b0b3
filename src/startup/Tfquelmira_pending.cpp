#include "startup/Tfquelmira.h"

// Handlers bound by the layout whose work arrives with the posting code.
void Tfquelmira::FormKeyDown(TObject* /*Sender*/, quint16& /*Key*/, TShiftState /*Shift*/)
{
}

void Tfquelmira::SpeedButton3Click(TObject* /*Sender*/)
{
}
