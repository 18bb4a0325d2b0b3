#include "startup/Tfquelmira.h"

Tfquelmira* fquelmira = nullptr;

Tfquelmira::Tfquelmira(QWidget* parent) : TForm(parent)
{
    fquelmira = this;
}

Tfquelmira::~Tfquelmira() = default;
