#include "startup/Tfquelmira.h"

#include "platform/data/TSQLConnection.h"
#include "platform/ui/TComboBox.h"
#include "platform/ui/TDateTimePicker.h"
#include "platform/ui/TEdit.h"
#include "platform/ui/TPanel.h"
#include "platform/ui/TSpeedButton.h"

#include <QDate>

// Leaving the company or the prefix field: once company, user name and password are all
// filled in (blanks count), logs in to that company's database, sets both dates to today,
// puts the focus on the start date and enables the F2 button. A refused login leaves here
// with its error, the status panel still showing; the parameters keep the typed values.
void Tfquelmira::CiaExit(TObject* /*Sender*/)
{
    if (Cia->text().isEmpty() || Tusua->text().isEmpty() || TClave->text().isEmpty())
        return;

    // The login blocks the window: show the status first.
    Panel5->SetCaption(QStringLiteral("Conectando a la base de datos ") + Cia->text() + QStringLiteral(" ..."));
    Panel5->show();
    Repaint();

    Orbelon->SetConnected(false);
    // The server entry and company code joined as they stand; the connection trims the name.
    Orbelon->Params.SetValue(QStringLiteral("Database"),
                             Servidor->currentText() + QStringLiteral("/datos/") + Cia->text() +
                                 QStringLiteral("/orbelon.fdb"));
    Orbelon->Params.SetValue(QStringLiteral("User_Name"), Tusua->text());
    // Written in lower case: it replaces the "Password" line in place.
    Orbelon->Params.SetValue(QStringLiteral("password"), TClave->text());
    Orbelon->SetConnected(true);

    const QDate today = QDate::currentDate();
    EFecIni->SetDate(today);
    EFecFin->SetDate(today);
    Panel5->hide();
    EFecIni->setFocus();
    SpeedButton3->setEnabled(true);
}
