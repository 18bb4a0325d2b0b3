// The window's database error handler and its warning in the status panel.

#include "startup/Tfquelmira.h"

#include "errors/ErrorLog.h"
#include "errors/ErrorTexts.h"
#include "platform/data/TCustomSQLDataSet.h"
#include "platform/data/TDataSet.h"
#include "platform/data/TDataSetProvider.h"
#include "platform/system/Exception.h"
#include "platform/ui/TEdit.h"
#include "platform/ui/TMessageDisplay.h"
#include "platform/ui/TPanel.h"
#include "startup/InstallationFiles.h"

namespace {
// The name of the dataset that a reporting provider reads and writes; empty when the
// sender is no provider or has no dataset.
QString providerDataSetName(TObject* sender)
{
    const auto* provider = dynamic_cast<const TDataSetProvider*>(sender);
    return provider && provider->DataSet ? provider->DataSet->Name : QString();
}
}

void Tfquelmira::ManejarError(TObject* Sender, TDataSet* DataSet, Exception& E, TUpdateKind /*UpdateKind*/,
                              TResolverResponse& Response)
{
    const QString message = E.Message;
    if (message == ErrorTexts::IgnoredMessage())
        return;
    ErrorLog::Append(InstallationFiles::Path(diraplicacion(), QStringLiteral("ERRORES.TXT")), Tusua->text(), message);
    Response = rrAbort;
    QString shown;
    if (!DataSet) {
        shown = ErrorTexts::UnboundError(message);
    } else if (Sender) {
        shown = ErrorTexts::ApplyError(message, ErrorTexts::TableWord(providerDataSetName(Sender)));
    } else {
        mostrar_advertencia(DataSet->Name + QStringLiteral(": ") + message);
        shown = ErrorTexts::ClientDataSetError(message, *DataSet);
    }
    TMessageDisplay::MessageBeep();
    TMessageDisplay::ShowErrorDialog(shown);
}

void Tfquelmira::mostrar_advertencia(const QString& Texto)
{
    TMessageDisplay::MessageBeep();
    Panel5->SetCaption(Texto);
}
