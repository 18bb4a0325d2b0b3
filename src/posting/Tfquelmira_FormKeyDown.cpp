#include "startup/Tfquelmira.h"

#include "platform/data/TClientDataSet.h"
#include "platform/data/TDateField.h"
#include "platform/data/TFMTBCDField.h"
#include "platform/data/TIntegerField.h"
#include "platform/system/Currency.h"
#include "platform/system/ShortDate.h"
#include "platform/ui/TAdvPanel.h"
#include "platform/ui/TDBGridEh.h"
#include "platform/ui/TDateTimePicker.h"
#include "platform/ui/VirtualKeys.h"

namespace {
// The factor of a row built from the VAT-rate list, until the user changes it.
constexpr Currency kFactor = Currency::FromUnits(8000);  // 0.8

// F5 with the closing-adjustment panel hidden: the start date's rows are deleted and built
// again, one per distinct VAT percentage (four decimals), all in memory; then the panel is
// shown with the focus on its grid, on the last row. A row error ends it with the silent
// abort; opening errors leave it as they are.
void rebuildAdjustments(Tfquelmira& f)
{
    f.CAjuste->SetFilter(QStringLiteral("AJCI_FECINI = ") + QuotedStr(DateToStr(f.EFecIni->Date())));
    f.CAjuste->SetFiltered(true);
    f.CAjuste->Open();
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
            CAjuste->ApplyUpdates(-1);
        }
        SpeedButton3Click(this);
    }

    if (Key == VK_F5) {
        if (!AdvPanel1->isHidden()) {
            // All or nothing: a failing row leaves nothing written, and the table is
            // closed all the same.
            CAjuste->ApplyUpdates(0);
            AdvPanel1->hide();
            CAjuste->Close();
        } else {
            rebuildAdjustments(*this);
        }
    }

    if (Key == VK_ESCAPE)
        SpeedButton2Click(this);
}
