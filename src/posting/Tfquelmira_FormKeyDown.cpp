#include "startup/Tfquelmira.h"

#include "platform/data/TClientDataSet.h"
#include "platform/data/TDateField.h"
#include "platform/data/TFMTBCDField.h"
#include "platform/data/TIntegerField.h"
#include "platform/data/TSQLConnection.h"
#include "platform/system/Currency.h"
#include "platform/system/Exception.h"
#include "platform/system/ShortDate.h"
#include "platform/ui/TAdvPanel.h"
#include "platform/ui/TDBGridEh.h"
#include "platform/ui/TDateTimePicker.h"
#include "platform/ui/VirtualKeys.h"

namespace {
// The factor of a row built from the VAT-rate list, until the user changes it.
constexpr Currency kFactor = Currency::FromUnits(8000);  // 0.8

// Closes the closing-adjustment table, dropping its rows and pending changes, when they
// can no longer be taken for what the database holds: the connection they were read
// through was lost (a save whose answer was lost may have been kept) or made anew since.
// Its reader went with that connection, so nothing of the closing can fail in a way that
// matters: the rows are gone all the same.
void dropAdjustmentsIfStale(Tfquelmira& f)
{
    if (!f.CAjuste->Active() || f.ajusteLeido == f.Orbelon->Generation())
        return;
    try {
        f.CAjuste->Close();
    } catch (const Exception&) {
    }
}

// F5 with the closing-adjustment panel hidden: the start date's rows are deleted and built
// again, one per distinct VAT percentage (four decimals), all in memory; then the panel is
// shown with the focus on its grid, on the last row. The rows in memory are used as they
// are while still the database's; otherwise the table is read afresh. A row error ends it
// with the silent abort; opening errors leave it as they are.
void rebuildAdjustments(Tfquelmira& f)
{
    dropAdjustmentsIfStale(f);
    f.CAjuste->SetFilter(QStringLiteral("AJCI_FECINI = ") + QuotedStr(DateToStr(f.EFecIni->Date())));
    f.CAjuste->SetFiltered(true);
    if (!f.CAjuste->Active()) {
        f.CAjuste->Open();
        f.ajusteLeido = f.Orbelon->Generation();
    }
    while (!f.CAjuste->Eof())
        f.CAjuste->Delete();

    // Every rebuild reads the list from the database, from its first row.
    f.CTarifas->Close();
    f.CTarifas->Open();
    while (!f.CTarifas->Eof()) {
        const Currency porc = f.CTarifas->Fields(0)->AsCurrency();
        // Only a row built earlier in this loop can match: two percentages that are equal
        // once taken with four decimals give one row.
        if (f.CAjuste->Locate(QStringLiteral("AJCI_PORC"), QVariant::fromValue(porc))) {
            f.CAjuste->Edit();
            f.CAjusteAJCI_FACTOR->SetAsCurrency(kFactor);
            f.CAjuste->Post();
        } else {
            f.CAjuste->Insert();
            f.CAjusteAJCI_ID->SetAsInteger(0);  // the database gives the row its identifier
            f.CAjusteAJCI_FECINI->SetAsDateTime(f.EFecIni->DateTime());
            f.CAjusteAJCI_FECFIN->SetAsDateTime(f.EFecFin->DateTime());
            f.CAjusteAJCI_PORC->SetAsCurrency(porc);
            f.CAjusteAJCI_FACTOR->SetAsCurrency(kFactor);
            f.CAjuste->Post();
        }
        f.CTarifas->Next();
    }

    f.AdvPanel1->show();
    // Leaving the company or prefix field runs CiaExit here, which may log in again and
    // take the focus for the start date.
    f.DBGridEh2->setFocus(Qt::OtherFocusReason);
    f.CAjuste->Last();
}

// Saves the closing adjustments with the error limit. When the save raises after the
// connection was lost on its way, the server may have kept it without the answer arriving:
// the panel goes and the rows in memory with it, so that none is ever sent a second time,
// and the next F5 reads the table afresh. Any other failure leaves everything as it is.
void saveAdjustments(Tfquelmira& f, int maxErrors)
{
    const quint64 generation = f.Orbelon->Generation();
    try {
        f.CAjuste->ApplyUpdates(maxErrors);
    } catch (...) {
        if (f.Orbelon->Generation() != generation) {
            f.AdvPanel1->hide();
            dropAdjustmentsIfStale(f);
        }
        throw;
    }
}
}

void Tfquelmira::FormKeyDown(TObject* /*Sender*/, quint16& Key, TShiftState Shift)
{
    if (Shift & (ssAlt | ssCtrl | ssShift))
        return;

    if (Key == VK_F2) {
        // The closing adjustments being edited are saved first; rows sent before a failing
        // one stay written.
        if (!AdvPanel1->isHidden()) {
            AdvPanel1->hide();
            saveAdjustments(*this, -1);
        }
        SpeedButton3Click(this);
    }

    if (Key == VK_F5) {
        if (!AdvPanel1->isHidden()) {
            // All or nothing: a failing row leaves nothing written, and the table is
            // closed all the same.
            saveAdjustments(*this, 0);
            AdvPanel1->hide();
            CAjuste->Close();
        } else {
            rebuildAdjustments(*this);
        }
    }

    if (Key == VK_ESCAPE)
        SpeedButton2Click(this);
}
