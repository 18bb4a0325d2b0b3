#include "startup/Tfquelmira.h"

#include "platform/data/TClientDataSet.h"
#include "startup/brisdelpvpref.h"

Tfquelmira* fquelmira = nullptr;

Tfquelmira::Tfquelmira(QWidget* parent) : TForm(parent)
{
    // The program-wide reference is set before the layout is built and the creation
    // handler runs, so it already refers to this window while they run.
    fquelmira = this;
    brisdelpvpref::CreateComponents(*this);
    DoCreate();
}

Tfquelmira::~Tfquelmira()
{
    brisdelpvpref::ReleaseDataComponents(*this);
    if (fquelmira == this)
        fquelmira = nullptr;
}

void Tfquelmira::FormClose(TObject* /*Sender*/, TCloseAction& Action)
{
    // Drops what is left of a posting result; nothing is written. When this raises, the
    // window stays open.
    CRepArticulos->Close();
    Action = caFree;
}

void Tfquelmira::SpeedButton2Click(TObject* /*Sender*/)
{
    Close();
}

void Tfquelmira::Enteratab(TObject* /*Sender*/, QChar& Key)
{
    if (Key == QChar(13)) {
        Key = QChar(0);
        SelectNext(true);
    }
}
