#include "startup/Tfquelmira.h"

// The creation handler: reading the settings and filling the server box come with the
// settings work.
void Tfquelmira::FormCreate(TObject* /*Sender*/)
{
}
