#include "startup/Tfquelmira.h"

// Handlers bound by the layout whose work arrives with the connection and posting code.
void Tfquelmira::CiaExit(TObject* /*Sender*/)
{
}

void Tfquelmira::SpeedButton3Click(TObject* /*Sender*/)
{
}
