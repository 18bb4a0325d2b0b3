#include "startup/Tfquelmira.h"

#include "platform/data/TClientDataSet.h"
#include "platform/ui/TDateTimePicker.h"
#include "platform/ui/TEdit.h"
#include "platform/ui/TMessageDisplay.h"
#include "platform/ui/TPanel.h"
#include "posting/PostingCommand.h"

// The posting run: the database's posting procedure runs while CRepArticulos opens over
// the date range and the prefix; an empty result means nothing was posted. Either way the
// window then closes, which ends the program. An error leaves at once (the status panel
// stays showing, the window open); nothing here starts or ends a transaction: the posting
// is kept when the procedure's result is closed.
void Tfquelmira::SpeedButton3Click(TObject* /*Sender*/)
{
    Panel5->SetCaption(QStringLiteral("Generando informe. espere un momento..."));
    Panel5->show();
    Repaint();

    const QString command = PostingCommand::Text(EFecIni->Date(), EFecFin->Date(), Pref->text());
    CRepArticulos->Close();
    CRepArticulos->CommandText = command;
    CRepArticulos->Open();

    Panel5->hide();
    Repaint();
    if (CRepArticulos->IsEmpty())
        TMessageDisplay::ShowMessage(QStringLiteral("No se pudo contabilizar las facturas."));
    CRepArticulos->Close();
    Close();
}
