// The window's keys against a real company database: F5 rebuilds and saves the start
// date's closing adjustments, F2 saves them and starts the posting run, Esc closes without
// saving, and nothing happens with Shift, Ctrl or Alt held.

#include "platform/data/TClientDataSet.h"
#include "platform/data/TDateField.h"
#include "platform/data/TFMTBCDField.h"
#include "platform/data/TSQLConnection.h"
#include "platform/system/ShortDate.h"
#include "platform/ui/TAdvPanel.h"
#include "platform/ui/TComboBox.h"
#include "platform/ui/TDBGridEh.h"
#include "platform/ui/TDBNavigator.h"
#include "platform/ui/TDateTimePicker.h"
#include "platform/ui/TEdit.h"
#include "platform/ui/TPanel.h"
#include "platform/ui/TSpeedButton.h"
#include "support/AdjustmentTable.h"
#include "support/DialogCloser.h"
#include "support/PickerInput.h"
#include "support/PressKey.h"
#include "support/ProgramLoop.h"
#include "support/TestCompany.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"
#include "support/WindowUnderTest.h"

#include <memory>

namespace {

using Kind = TMessageDisplay::Kind;
const QDate kStart(2023, 3, 1);
const QString kNothingPosted = QStringLiteral("No se pudo contabilizar las facturas.");
const QString kChanged = QStringLiteral("Record not found or changed by another user");

const QStringList kStartDay = AdjustmentTable::StartDayRows();
const QStringList kOtherDays = AdjustmentTable::OtherDayRows();

QStringList sorted(const QStringList& rows)
{
    return AdjustmentTable::Sorted(rows);
}

// Rows of the rebuilt start date, as databaseRows writes them (sorted): the dates of the
// pickers, each percentage and the factor 0.8.
QStringList builtRows(const QStringList& percentages)
{
    QStringList rows;
    for (const QString& p : percentages)
        rows << QStringLiteral("2023-03-01 2023-03-31 %1 0.8000").arg(p);
    return sorted(rows);
}

} // namespace

class tst_FormKeyDown : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> db;
    std::unique_ptr<WindowUnderTest> t;
    Tfquelmira* w = nullptr;

    QStringList databaseRows() { return AdjustmentTable::Rows(*db); }

    // The rows the grid shows, as databaseRows writes them (sorted).
    QStringList shownRows()
    {
        QStringList rows;
        if (!w->CAjuste->Active())
            return rows;
        for (int recNo = 1; recNo <= w->CAjuste->RecordCount(); ++recNo) {
            const auto value = [&](TField* f) { return w->CAjuste->ShownValue(recNo, f); };
            rows << QStringLiteral("%1 %2 %3 %4")
                        .arg(value(w->CAjusteAJCI_FECINI).toDate().toString(Qt::ISODate),
                             value(w->CAjusteAJCI_FECFIN).toDate().toString(Qt::ISODate),
                             QString::number(value(w->CAjusteAJCI_PORC).toLongLong() / 10000.0, 'f', 4),
                             QString::number(value(w->CAjusteAJCI_FACTOR).toLongLong() / 10000.0, 'f', 4));
        }
        return sorted(rows);
    }

    // A key as the user presses it: to the control with the focus, else to the window.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { PressKey(w, key, modifiers); }

    QStringList shown(Kind kind) const { return t->messages.texts(kind); }

    // Changes a row of the start date behind the window's back, so that saving its deletion
    // fails.
    void changeBehindTheWindow()
    {
        QVERIFY2(db->Run(QStringLiteral("update AJUSTE_CIERRE set AJCI_FACTOR = 0.95 where AJCI_ID = 2;")),
                 qPrintable(db->ErrorText()));
    }

private slots:
    void initTestCase()
    {
        db = std::make_unique<TestDatabase>();
        QVERIFY2(db->IsValid(), qPrintable(db->ErrorText()));
    }
    void init()
    {
        QVERIFY2(db->Run(AdjustmentTable::ResetScript() + AdjustmentTable::RatesScript({"0", "5", "19"})), qPrintable(db->ErrorText()));
        t = std::make_unique<WindowUnderTest>();
        w = t->window.get();
        QVERIFY(AdjustmentTable::PrepareWindow(*w, *db));
    }
    void cleanup()
    {
        t.reset();
        w = nullptr;
    }
    void cleanupTestCase() { db.reset(); }

    void rebuildReplacesTheStartDatesRows_data()
    {
        QTest::addColumn<QStringList>("rates");
        QTest::addColumn<QStringList>("percentages");
        QTest::newRow("three rates") << QStringList{"0", "5", "19", "0"} << QStringList{"0.0000", "5.0000", "19.0000"};
        QTest::newRow("equal at four decimals")
            << QStringList{"19.000010", "19.000040", "5.123450"} << QStringList{"19.0000", "5.1235"};
        QTest::newRow("empty rate counts as 0") << QStringList{"null", "0", "16"} << QStringList{"0.0000", "16.0000"};
        QTest::newRow("no rates") << QStringList{} << QStringList{};
    }
    // F5 builds the rows in memory only; the next F5 writes them, replacing the start
    // date's rows and leaving the other days alone.
    void rebuildReplacesTheStartDatesRows()
    {
        QFETCH(QStringList, rates);
        QFETCH(QStringList, percentages);
        QVERIFY2(db->Run(AdjustmentTable::RatesScript(rates)), qPrintable(db->ErrorText()));
        const QStringList before = databaseRows();
        w->Pref->setFocus();

        press(Qt::Key_F5);

        QVERIFY2(shown(Kind::ErrorDisplay).isEmpty(), qPrintable(shown(Kind::ErrorDisplay).join('\n')));
        QVERIFY(w->AdvPanel1->isVisible());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->DBGridEh2));
        // The start date as the regional short date writes it, quoted.
        QCOMPARE(w->CAjuste->Filter(), QStringLiteral("AJCI_FECINI = ") + QuotedStr(DateToStr(QDate(2023, 3, 1))));
        QVERIFY(w->CAjuste->Filtered());
        QCOMPARE(shownRows(), builtRows(percentages));
        QCOMPARE(w->CAjuste->RecNo(), w->CAjuste->RecordCount());
        QCOMPARE(w->DBGridEh2->model()->rowCount(), percentages.size());
        QCOMPARE(databaseRows(), before);

        press(Qt::Key_F5);

        QVERIFY(t->messages.requests.isEmpty());
        QVERIFY(w->AdvPanel1->isHidden());
        QVERIFY(!w->CAjuste->Active());
        QCOMPARE(databaseRows(), sorted(kOtherDays + builtRows(percentages)));
    }

    // Rebuild, save and rebuild again: the rows come out the same, also after the user
    // changed a factor in between.
    void secondRebuildReadsTheRatesAgain()
    {
        press(Qt::Key_F5);
        QVERIFY(w->CAjuste->Locate(QStringLiteral("AJCI_PORC"), 0));
        w->CAjuste->Edit();
        w->CAjusteAJCI_FACTOR->SetAsCurrency(Currency(0.5));
        w->CAjuste->Post();
        press(Qt::Key_F5);
        QVERIFY(databaseRows().contains(QStringLiteral("2023-03-01 2023-03-31 0.0000 0.5000")));
        QVERIFY2(db->Run(AdjustmentTable::RatesScript({"0", "5", "19", "8"})), qPrintable(db->ErrorText()));

        press(Qt::Key_F5);
        QCOMPARE(shownRows(), builtRows({"0.0000", "19.0000", "5.0000", "8.0000"}));
        press(Qt::Key_F5);
        QCOMPARE(databaseRows(), sorted(kOtherDays + builtRows({"0.0000", "19.0000", "5.0000", "8.0000"})));
    }

    // The F5 save is all or nothing: a row that fails leaves the database as it was, and
    // the panel is hidden and the table closed all the same.
    void f5SaveWithFailingRowWritesNothing()
    {
        press(Qt::Key_F5);
        changeBehindTheWindow();
        const QStringList before = databaseRows();

        press(Qt::Key_F5);

        QCOMPARE(shown(Kind::ErrorDialog), QStringList{kChanged});
        QVERIFY(QString::fromLatin1(t->Log()).contains(kChanged));
        QCOMPARE(databaseRows(), before);
        QVERIFY(w->AdvPanel1->isHidden());
        QVERIFY(!w->CAjuste->Active());
    }

    // F2 with the panel shown saves with no error limit, so the rows sent before the
    // failing one stay written, and the posting run follows all the same.
    void f2SaveKeepsRowsBeforeTheFailingOneThenPosts()
    {
        press(Qt::Key_F5);
        changeBehindTheWindow();

        press(Qt::Key_F2);

        QCOMPARE(shown(Kind::ErrorDialog), QStringList{kChanged});
        // Deleting row 1 went first and stays; deleting row 2 failed and nothing after it
        // was sent.
        QCOMPARE(databaseRows(), sorted(kOtherDays + QStringList{"2023-03-01 2023-03-15 7.0000 0.9500"}));
        QVERIFY(w->AdvPanel1->isHidden());
        QCOMPARE(w->CRepArticulos->CommandText,
                 QStringLiteral("select * from contado_pavonel_pref(%1, %2, '')")
                     .arg(QuotedStr(DateToStr(QDate(2023, 3, 1))), QuotedStr(DateToStr(QDate(2023, 3, 31)))));
        QCOMPARE(shown(Kind::Message), QStringList{kNothingPosted});
        QCOMPARE(RunProgramLoop(5000), 0);
    }

    // F2 with the panel hidden is the posting run only, and the table is not touched.
    void f2WithThePanelHiddenOnlyPosts()
    {
        press(Qt::Key_F2);
        QVERIFY(!w->CAjuste->Active());
        QCOMPARE(shown(Kind::Message), QStringList{kNothingPosted});
        QCOMPARE(RunProgramLoop(5000), 0);
        QCOMPARE(databaseRows(), sorted(kStartDay + kOtherDays));
    }

    void escClosesWithoutSaving()
    {
        press(Qt::Key_F5);
        QVERIFY(w->AdvPanel1->isVisible());
        press(Qt::Key_Escape);
        QCOMPARE(RunProgramLoop(5000), 0);
        QVERIFY(t->messages.requests.isEmpty());
        t.reset();
        QCOMPARE(databaseRows(), sorted(kStartDay + kOtherDays));
    }

    void modifiersDoNothing_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        const QList<std::pair<const char*, Qt::Key>> keys = {{"F2", Qt::Key_F2}, {"F5", Qt::Key_F5}, {"Esc", Qt::Key_Escape}};
        const QList<std::pair<const char*, Qt::KeyboardModifiers>> held = {
            {"Shift", Qt::ShiftModifier},
            {"Ctrl", Qt::ControlModifier},
            {"Alt", Qt::AltModifier},
            {"AltGr", Qt::GroupSwitchModifier},
            {"Ctrl+Alt", Qt::ControlModifier | Qt::AltModifier},
        };
        for (const auto& [keyName, key] : keys)
            for (const auto& [heldName, modifiers] : held)
                QTest::addRow("%s+%s", heldName, keyName) << int(key) << int(modifiers);
    }
    void modifiersDoNothing()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        w->Pref->setFocus();
        press(Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QVERIFY(w->AdvPanel1->isHidden());
        QVERIFY(!w->CAjuste->Active());
        QVERIFY(w->CRepArticulos->CommandText.isEmpty());
        QVERIFY(t->messages.requests.isEmpty());
        QCOMPARE(RunProgramLoop(50), -1);
    }

    // The handler still gets its keys when, after the F5 save, no control has the focus.
    void keysReachTheWindowWithNoControlFocused()
    {
        press(Qt::Key_F5);
        press(Qt::Key_F5);
        QVERIFY(!QApplication::focusWidget() || QApplication::focusWidget() == w);
        press(Qt::Key_F5);
        QVERIFY(w->AdvPanel1->isVisible());
    }

    // The same after an F5 save that showed its error in a real dialog: closing the dialog
    // gives the window back its activation, and that gives no control the focus.
    void noControlHasTheFocusAfterAnF5SaveThatShowedAnError()
    {
        press(Qt::Key_F5);
        changeBehindTheWindow();
        TMessageDisplay::SetRecorder({});  // real dialogs from here on
        const DialogCloser closer;

        press(Qt::Key_F5);

        QCOMPARE(closer.captions, QStringList{"Error"});
        QVERIFY(w->AdvPanel1->isHidden());
        QVERIFY(QTest::qWaitForWindowActive(w));
        QTest::qWait(200);  // whatever activation and focus events are still on their way
        QVERIFY2(!QApplication::focusWidget() || QApplication::focusWidget() == w,
                 QApplication::focusWidget()->metaObject()->className());
        QCOMPARE(w->ActiveControl(), nullptr);
        press(Qt::Key_F5);
        QVERIFY(w->AdvPanel1->isVisible());
    }

    // With the server list or a date's calendar open, the window still previews every
    // key: F5 rebuilds (or saves), F2 posts and Esc closes as from the control itself. The
    // list or calendar closes first, without choosing: the server and the dates stay as
    // they were, and the keys that would have changed them (Down or Right, then Enter) go
    // to the grid after the rebuild. Keys go through the window, as the window system
    // delivers them.
    void keysReachTheWindowWhileAListIsOpen_data()
    {
        QTest::addColumn<QString>("opened");  // the control whose list or calendar is open
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("panelShown");  // the closing adjustments already rebuilt
        const std::pair<const char*, Qt::Key> keys[] = {{"F2", Qt::Key_F2}, {"F5", Qt::Key_F5}, {"Esc", Qt::Key_Escape}};
        for (const char* control : {"Servidor", "EFecIni", "EFecFin"})
            for (const auto& [name, key] : keys)
                QTest::addRow("%s open, %s", control, name) << control << int(key) << false;
        // The part of the server box that the panel leaves uncovered.
        QTest::addRow("Servidor open over the panel, F5") << "Servidor" << int(Qt::Key_F5) << true;
    }
    void keysReachTheWindowWhileAListIsOpen()
    {
        QFETCH(QString, opened);
        QFETCH(int, key);
        QFETCH(bool, panelShown);
        w->Servidor->addItems({QStringLiteral("uno"), QStringLiteral("dos")});
        if (panelShown) {
            press(Qt::Key_F5);
            QVERIFY(w->AdvPanel1->isVisible());
        }
        const QDate start = w->EFecIni->Date();
        const QDate end = w->EFecFin->Date();
        auto* control = w->findChild<QWidget*>(opened);
        control->setFocus();
        if (auto* box = qobject_cast<QComboBox*>(control))
            box->showPopup();
        else  // a click on the picker's arrow
            QTest::mouseClick(control, Qt::LeftButton, Qt::NoModifier, QPoint(control->width() - 6, control->height() / 2));
        QWidget* popup = QApplication::activePopupWidget();
        QVERIFY(popup);
        // What the window system made of the opening is handled before the next key, as
        // the program's loop handles it.
        QCoreApplication::processEvents();

        KeyToWindow(w, Qt::Key(key));

        QCOMPARE(QApplication::activePopupWidget(), nullptr);
        QVERIFY(!popup->isVisible());
        if (key == Qt::Key_F5 && !panelShown) {
            QVERIFY(w->AdvPanel1->isVisible());
            QCOMPARE(shownRows(), builtRows({"0.0000", "5.0000", "19.0000"}));
            QVERIFY(t->messages.requests.isEmpty());
            QCoreApplication::processEvents();
            QCOMPARE(QApplication::focusWidget(), w->DBGridEh2);
            const int column = w->DBGridEh2->currentIndex().column();
            KeyToWindow(w, opened == QLatin1String("Servidor") ? Qt::Key_Down : Qt::Key_Right);
            KeyToWindow(w, Qt::Key_Return);
            // Right (or Down on the last row, which stays) and Enter, which moves on like Tab.
            QCOMPARE(w->DBGridEh2->currentIndex().column(), column + (opened == QLatin1String("Servidor") ? 1 : 2));
        } else if (key == Qt::Key_F5) {
            // Saved: the panel goes, the focus stays in the server box.
            QVERIFY(w->AdvPanel1->isHidden());
            QCOMPARE(databaseRows(), sorted(kOtherDays + builtRows({"0.0000", "5.0000", "19.0000"})));
            KeyToWindow(w, Qt::Key_Down);
            QVERIFY(QApplication::activePopupWidget() == nullptr);
            // Down in the closed box steps to the next entry, as it does with no list open.
            w->Servidor->setCurrentIndex(0);
        } else {
            QCOMPARE(shown(Kind::Message), key == Qt::Key_F2 ? QStringList{kNothingPosted} : QStringList());
            QCOMPARE(RunProgramLoop(5000), 0);
        }
        QCOMPARE(w->Servidor->currentIndex(), 0);
        QCOMPARE(w->EFecIni->Date(), start);
        QCOMPARE(w->EFecFin->Date(), end);
    }

    void f5FromTheCompanyField_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("reconnects");
        QTest::newRow("company, user and password filled in") << TestDatabase::Password() << true;
        QTest::newRow("no password") << QString() << false;
    }
    // Giving the grid the focus runs CiaExit: with the three fields filled in it logs in
    // again, sets both dates to today and keeps the focus for the start date, while the
    // panel shows the rows of the earlier start date.
    void f5FromTheCompanyField()
    {
        QFETCH(QString, password);
        QFETCH(bool, reconnects);
        t->installation.WriteFile(QStringLiteral("SERVIDORES.cfg"),
                                  ServerEntryFor(*db, QStringLiteral("001")).toLocal8Bit() + "\r\n");
        // A fresh window, so that FormCreate reads the server list.
        t->window.reset();
        t->window = std::make_unique<Tfquelmira>();
        w = t->window.get();
        QVERIFY(AdjustmentTable::PrepareWindow(*w, *db));
        w->Tusua->setText(TestDatabase::User());
        w->TClave->setText(password);
        w->Cia->setText(QStringLiteral("001"));
        w->Cia->setFocus();

        press(Qt::Key_F5);

        QVERIFY2(shown(Kind::ErrorDisplay).isEmpty(), qPrintable(shown(Kind::ErrorDisplay).join('\n')));
        QVERIFY(w->AdvPanel1->isVisible());
        QCOMPARE(shownRows(), builtRows({"0.0000", "19.0000", "5.0000"}));
        QCOMPARE(QApplication::focusWidget(), reconnects ? static_cast<QWidget*>(w->EFecIni)
                                                         : static_cast<QWidget*>(w->DBGridEh2));
        QCOMPARE(w->EFecIni->Date(), reconnects ? QDate::currentDate() : kStart);
        QCOMPARE(w->SpeedButton3->isEnabled(), reconnects);
    }

    // A row added with the navigator has no identifier and no column for one: filled in,
    // it cannot be stored, and the F5 save stops on it with the required-field report,
    // leaving the panel shown; cancelled, the save goes through. Left untouched, the save
    // drops it.
    void navigatorRowWithoutIdentifier_data()
    {
        QTest::addColumn<bool>("filledIn");
        QTest::newRow("filled in") << true;
        QTest::newRow("left untouched") << false;
    }
    void navigatorRowWithoutIdentifier()
    {
        QFETCH(bool, filledIn);
        press(Qt::Key_F5);
        QTest::mouseClick(w->DBNavigator1->Button(nbInsert), Qt::LeftButton);
        QCOMPARE(w->CAjuste->State(), dsInsert);
        if (filledIn) {
            // Typed into the Porc cell of the new row; F5 takes what was typed.
            w->DBGridEh2->setCurrentIndex(w->DBGridEh2->model()->index(w->CAjuste->RecNo() - 1, 2));
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("3"));
        }

        press(Qt::Key_F5);

        if (!filledIn) {
            QVERIFY(t->messages.requests.isEmpty());
            QVERIFY(w->AdvPanel1->isHidden());
            QCOMPARE(databaseRows().size(), 5);
            return;
        }
        QCOMPARE(shown(Kind::ErrorDialog), QStringList{"Los campos AJCI_ID,  son obligatorios."});
        QVERIFY(w->AdvPanel1->isVisible());
        QCOMPARE(w->CAjuste->State(), dsInsert);
        QCOMPARE(w->CAjusteAJCI_PORC->AsCurrency(), Currency(3));
        QCOMPARE(databaseRows(), sorted(kStartDay + kOtherDays));

        QTest::mouseClick(w->DBNavigator1->Button(nbCancel), Qt::LeftButton);
        press(Qt::Key_F5);
        QVERIFY(w->AdvPanel1->isHidden());
        QCOMPARE(databaseRows().size(), 5);
    }

    // F2 with such a row hides the panel and stops before the posting run; later F5s stop
    // on the row as well, while a further F2 posts.
    void rowThatCannotBeStoredStopsF2BeforePosting()
    {
        press(Qt::Key_F5);
        QTest::mouseClick(w->DBNavigator1->Button(nbInsert), Qt::LeftButton);
        w->CAjusteAJCI_PORC->SetAsCurrency(Currency(3));

        press(Qt::Key_F2);
        QCOMPARE(shown(Kind::ErrorDialog).size(), 1);
        QVERIFY(w->AdvPanel1->isHidden());
        QVERIFY(w->CAjuste->Active());
        QVERIFY(w->CRepArticulos->CommandText.isEmpty());

        press(Qt::Key_F5);
        QCOMPARE(shown(Kind::ErrorDialog).size(), 2);
        QVERIFY(w->AdvPanel1->isHidden());

        press(Qt::Key_F2);
        QCOMPARE(shown(Kind::Message), QStringList{kNothingPosted});
        QCOMPARE(RunProgramLoop(5000), 0);
        QCOMPARE(databaseRows(), sorted(kStartDay + kOtherDays));
    }

    // F2 saves the table, then its posting run fails: the table is left open, and the rows
    // it saved hold what the database made of them (the identifiers its trigger gave). The
    // next F5 rebuilds over them, and the save after it replaces them.
    void rowsSavedBeforeAFailedPostingAreRebuiltAndSaved_data()
    {
        QTest::addColumn<int>("saveKey");
        QTest::newRow("saved with F5") << int(Qt::Key_F5);
        QTest::newRow("saved with F2") << int(Qt::Key_F2);
    }
    void rowsSavedBeforeAFailedPostingAreRebuiltAndSaved()
    {
        QFETCH(int, saveKey);
        TestDatabase failing(TestDatabase::SchemaOnly);
        QVERIFY2(failing.IsValid(), qPrintable(failing.ErrorText()));
        QVERIFY2(failing.Run(AdjustmentTable::ResetScript() + AdjustmentTable::RatesScript({"0", "5", "19"})
                             + QStringLiteral("set term ^ ;\n"
                                              "create or alter procedure CONTADO_PAVONEL_PREF (FECINI varchar(20), "
                                              "FECFIN varchar(20), PREFIJO varchar(20)) returns (ASIENTO integer) as "
                                              "begin exception E_FECHA_NO_VALIDA 'Periodo cerrado'; suspend; end^\n"
                                              "set term ; ^")),
                 qPrintable(failing.ErrorText()));
        failing.Apply(*w->Orbelon);

        press(Qt::Key_F5);
        press(Qt::Key_F2);
        QCOMPARE(shown(Kind::ErrorDisplay).size(), 1);
        QVERIFY2(shown(Kind::ErrorDisplay).first().contains(QStringLiteral("Periodo cerrado")),
                 qPrintable(shown(Kind::ErrorDisplay).first()));
        QVERIFY(w->isVisible());
        QVERIFY(w->AdvPanel1->isHidden());
        QVERIFY(w->CAjuste->Active());
        QCOMPARE(AdjustmentTable::Rows(failing), sorted(kOtherDays + builtRows({"0.0000", "5.0000", "19.0000"})));
        const QString ofTheStartDate = QStringLiteral(" from AJUSTE_CIERRE where AJCI_FECINI = '2023-03-01'");
        const int firstIds = failing.Scalar(QStringLiteral("select max(AJCI_ID)") + ofTheStartDate).toInt();

        press(Qt::Key_F5);
        QVERIFY(w->AdvPanel1->isVisible());
        QCOMPARE(shownRows(), builtRows({"0.0000", "5.0000", "19.0000"}));
        press(Qt::Key(saveKey));

        QVERIFY2(shown(Kind::ErrorDialog).isEmpty(), qPrintable(shown(Kind::ErrorDialog).join('\n')));
        QCOMPARE(AdjustmentTable::Rows(failing), sorted(kOtherDays + builtRows({"0.0000", "5.0000", "19.0000"})));
        // Written anew: the rows of the first save are gone.
        QCOMPARE(failing.Scalar(QStringLiteral("select min(AJCI_ID)") + ofTheStartDate).toInt(), firstIds + 1);
        QCOMPARE(shown(Kind::ErrorDisplay).size(), saveKey == Qt::Key_F2 ? 2 : 1);
    }

    // The server ends the window's attachment while the table is edited (as an
    // administrator does, or a database shut down): the save finds the connection lost, and
    // what the server kept of a save cut that way cannot be known. So the panel goes with
    // the rows in memory, whichever key saved, and no posting run starts; once the
    // connection is made again, F5 reads the table afresh and F5 saves what it rebuilt.
    void saveOnALostConnectionDropsTheRowsInMemory_data()
    {
        QTest::addColumn<int>("saveKey");
        QTest::newRow("F5") << int(Qt::Key_F5);
        QTest::newRow("F2") << int(Qt::Key_F2);
    }
    void saveOnALostConnectionDropsTheRowsInMemory()
    {
        QFETCH(int, saveKey);
        press(Qt::Key_F5);
        QVERIFY(w->AdvPanel1->isVisible());
        QVERIFY2(db->Run(QStringLiteral("delete from MON$ATTACHMENTS where MON$REMOTE_PID = %1;")
                             .arg(QCoreApplication::applicationPid())),
                 qPrintable(db->ErrorText()));

        press(Qt::Key(saveKey));
        QCOMPARE(shown(Kind::ErrorDisplay).size(), 1);
        QVERIFY(w->AdvPanel1->isHidden());
        QVERIFY(!w->CAjuste->Active());
        QVERIFY(w->CRepArticulos->CommandText.isEmpty());
        QCOMPARE(databaseRows(), sorted(kStartDay + kOtherDays));

        w->Orbelon->SetConnected(false);
        press(Qt::Key_F5);
        QVERIFY(w->AdvPanel1->isVisible());
        QCOMPARE(shownRows(), builtRows({"0.0000", "5.0000", "19.0000"}));
        press(Qt::Key_F5);
        QCOMPARE(shown(Kind::ErrorDisplay).size(), 1);
        QCOMPARE(databaseRows(), sorted(kOtherDays + builtRows({"0.0000", "5.0000", "19.0000"})));
    }

    // Left open by a stopped F2, the table is rebuilt over the rows in memory for the
    // current start date; the earlier date's pending changes go with the next save.
    void rebuildOverATableLeftOpen()
    {
        press(Qt::Key_F5);
        w->AdvPanel1->hide();  // as a failed F2 save leaves it
        w->EFecIni->SetDate(QDate(2023, 3, 2));
        press(Qt::Key_F5);
        QCOMPARE(shownRows().size(), 3);
        press(Qt::Key_F5);
        const QStringList rows = databaseRows();
        QCOMPARE(rows.size(), 7);
        QVERIFY(!rows.contains(kStartDay.first()));
        QVERIFY(rows.contains(QStringLiteral("2023-03-01 2023-03-31 19.0000 0.8000")));
        QVERIFY(rows.contains(QStringLiteral("2023-03-02 2023-03-31 19.0000 0.8000")));
        QVERIFY(!rows.contains(kOtherDays.last()));
    }
};

QUELMIRA_TEST_MAIN(tst_FormKeyDown)
#include "tst_FormKeyDown.moc"
