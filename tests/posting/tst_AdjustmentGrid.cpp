// The closing-adjustment panel's grid and navigator over a real company database: columns
// and titles, editing and moving in the grid, the confirmation before a deletion, and the
// navigator's buttons.

#include "platform/ShortDate.h"
#include "platform/TAdvPanel.h"
#include "platform/TClientDataSet.h"
#include "platform/TDBGridEh.h"
#include "platform/TDBNavigator.h"
#include "platform/TDateTimePicker.h"
#include "platform/TEdit.h"
#include "platform/TFMTBCDField.h"
#include "platform/TSQLConnection.h"
#include "platform/TSpeedButton.h"
#include "support/AdjustmentTable.h"
#include "support/PressKey.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"
#include "support/WindowUnderTest.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <memory>

namespace {
using Kind = TMessageDisplay::Kind;
const QString kRequired = QStringLiteral("Los campos AJCI_ID,  son obligatorios.");
const QString kTriangle = QString(QChar(0x25B6));

enum class Deleting { Grid, Navigator };
}

class tst_AdjustmentGrid : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> db;
    std::unique_ptr<WindowUnderTest> t;
    Tfquelmira* w = nullptr;
    TDBGridEh* grid = nullptr;

    QAbstractItemModel* model() const { return grid->model(); }
    QString cell(int line, int column) const { return model()->index(line, column).data().toString(); }
    QPoint current() const { return {grid->currentIndex().row(), grid->currentIndex().column()}; }
    void goTo(int line, int column) { grid->setCurrentIndex(model()->index(line, column)); }

    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { PressKey(w, key, modifiers); }
    // Types text as the user does, each character to the control that has the focus then.
    void type(const QString& text)
    {
        for (const QChar c : text)
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    }
    // The factor of the row on a line, in ten-thousandths.
    qint64 factorOn(int line) const { return w->CAjuste->ShownValue(line + 1, w->CAjusteAJCI_FACTOR).toLongLong(); }

    // The enabled state of the seven buttons shown, as a string of 1 and 0: first, prior,
    // next, last, insert, delete, cancel.
    QString enabledButtons() const
    {
        QString states;
        for (TNavigateBtn b : {nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbDelete, nbCancel})
            states += w->DBNavigator1->Button(b)->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        return states;
    }

private slots:
    void initTestCase()
    {
        db = std::make_unique<TestDatabase>();
        QVERIFY2(db->IsValid(), qPrintable(db->ErrorText()));
    }
    void init()
    {
        QVERIFY2(db->Run(AdjustmentTable::ResetScript() + AdjustmentTable::RatesScript({"0", "5", "19"})),
                 qPrintable(db->ErrorText()));
        t = std::make_unique<WindowUnderTest>();
        w = t->window.get();
        grid = w->DBGridEh2;
        QVERIFY(AdjustmentTable::PrepareWindow(*w, *db));
    }
    void cleanup()
    {
        t.reset();
        w = nullptr;
    }
    void cleanupTestCase() { db.reset(); }

    void gridShowsFourColumnsTitledByTheFields()
    {
        QCOMPARE(model()->columnCount(), 4);
        QStringList titles;
        for (int c = 0; c < 4; ++c)
            titles << model()->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(titles, QStringList({"F.Desde", "F.Hasta", "Porc", "Factor"}));
        QCOMPARE(grid->Columns(), QStringList({"AJCI_FECINI", "AJCI_FECFIN", "AJCI_PORC", "AJCI_FACTOR"}));
        QVERIFY(grid->TabStop);

        // Rebuilt rows are shown last first: 19, 5 and 0 %, the last one current.
        press(Qt::Key_F5);
        QCOMPARE(model()->rowCount(), 3);
        QCOMPARE(current(), QPoint(2, 0));
        const QString point = RegionalLocale().decimalPoint();
        QCOMPARE(QStringList({cell(2, 0), cell(2, 1), cell(2, 2), cell(2, 3)}),
                 QStringList({DateToStr(QDate(2023, 3, 1)), DateToStr(QDate(2023, 3, 31)), "0", "0" + point + "8"}));
        QCOMPARE(cell(0, 2), QStringLiteral("19"));
        QCOMPARE(grid->IndicatorText(2), kTriangle);
        QCOMPARE(grid->IndicatorText(0), QString());
    }

    // What is typed into a cell is kept when F5 saves at once, the editor still open.
    void typingIntoACellAndSavingWritesIt()
    {
        press(Qt::Key_F5);
        goTo(2, 3);
        type(QStringLiteral("0.95"));
        QCOMPARE(w->CAjuste->State(), dsEdit);
        QCOMPARE(grid->IndicatorText(2), QStringLiteral("I"));

        press(Qt::Key_F5);

        QVERIFY2(t->messages.requests.isEmpty(), qPrintable(t->messages.texts(Kind::ErrorDisplay).join('\n')));
        QVERIFY(AdjustmentTable::Rows(*db).contains(QStringLiteral("2023-03-01 2023-03-31 0.0000 0.9500")));
    }

    // The grid follows the rows one by one: F5's rebuild lays the lines out anew only when
    // the table opens, then takes out each deleted row and puts in each built one; a store
    // typed into a cell, a row begun and one cancelled touch only their own lines. The
    // lines are always the rows shown.
    void gridFollowsTheRowsOneByOne()
    {
        QSignalSpy resets(model(), &QAbstractItemModel::modelReset);
        QSignalSpy removed(model(), &QAbstractItemModel::rowsRemoved);
        QSignalSpy inserted(model(), &QAbstractItemModel::rowsInserted);
        const auto linesAreTheRowsShown = [this] {
            QCOMPARE(model()->rowCount(), w->CAjuste->RecordCount());
            for (int line = 0; line < model()->rowCount(); ++line)
                QCOMPARE(cell(line, 3), w->CAjusteAJCI_FACTOR->TextOf(w->CAjuste->ShownValue(line + 1, w->CAjusteAJCI_FACTOR)));
            QCOMPARE(current().x(), w->CAjuste->RecNo() - 1);
        };

        press(Qt::Key_F5);
        QCOMPARE(resets.count(), 1);    // the table opened
        QCOMPARE(removed.count(), 2);   // the start date's two rows
        QCOMPARE(inserted.count(), 3);  // a row a VAT rate
        linesAreTheRowsShown();

        resets.clear();
        removed.clear();
        inserted.clear();
        goTo(2, 3);
        type(QStringLiteral("0.75"));
        press(Qt::Key_Up);
        QCOMPARE(factorOn(2), 7500);
        QCOMPARE(current(), QPoint(1, 3));
        linesAreTheRowsShown();
        press(Qt::Key_Insert);
        QCOMPARE(model()->rowCount(), 4);
        linesAreTheRowsShown();
        QTest::mouseClick(w->DBNavigator1->Button(nbCancel), Qt::LeftButton);
        linesAreTheRowsShown();
        QCOMPARE(resets.count(), 0);
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(removed.count(), 1);
        QVERIFY(t->messages.requests.isEmpty());
    }

    // Enter moves on like Tab, into the next line past the last column; leaving a line
    // stores its row. Tab and Shift+Tab move between cells, and the last cell keeps the
    // focus in the grid.
    void enterAndTabMoveBetweenCells()
    {
        press(Qt::Key_F5);
        goTo(1, 3);
        QCOMPARE(w->CAjuste->RecNo(), 2);
        type(QStringLiteral("0.7"));
        press(Qt::Key_Return);
        QCOMPARE(current(), QPoint(2, 0));
        QCOMPARE(w->CAjuste->RecNo(), 3);
        QCOMPARE(w->CAjuste->State(), dsBrowse);
        QCOMPARE(factorOn(1), 7000);

        press(Qt::Key_Return);
        QCOMPARE(current(), QPoint(2, 1));
        press(Qt::Key_Tab);
        QCOMPARE(current(), QPoint(2, 2));
        press(Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(current(), QPoint(2, 1));
        press(Qt::Key_Backtab, Qt::ShiftModifier);
        press(Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(current(), QPoint(1, 3));
        QCOMPARE(w->CAjuste->RecNo(), 2);

        goTo(2, 3);
        press(Qt::Key_Tab);
        QCOMPARE(current(), QPoint(2, 3));
        QVERIFY(grid->hasFocus() || grid->isAncestorOf(QApplication::focusWidget()));
        QVERIFY(t->messages.requests.isEmpty());
    }

    // A row that cannot be stored keeps the grid on its line: the report, then nothing.
    void leavingARowThatCannotBeStoredStaysOnIt()
    {
        press(Qt::Key_F5);
        press(Qt::Key_Insert);
        QCOMPARE(w->CAjuste->State(), dsInsert);
        QCOMPARE(w->CAjuste->RecordCount(), 4);
        const int line = w->CAjuste->RecNo() - 1;
        QCOMPARE(grid->IndicatorText(line), QStringLiteral("*"));
        goTo(line, 2);
        type(QStringLiteral("3"));

        press(Qt::Key_Up);

        QCOMPARE(t->messages.texts(Kind::ErrorDialog), QStringList{kRequired});
        QVERIFY(t->messages.texts(Kind::ErrorDisplay).isEmpty());
        QCOMPARE(w->CAjuste->State(), dsInsert);
        QCOMPARE(w->CAjusteAJCI_PORC->AsCurrency(), Currency(3));
        QCOMPARE(current().x(), line);
        QCOMPARE(w->CAjuste->RecNo() - 1, line);
    }

    void newRowLeftUnchangedIsDroppedWhenTheGridLosesTheFocus_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("rows");
        QTest::newRow("unchanged") << QString() << 3;
        QTest::newRow("typed into") << QStringLiteral("3") << 4;
    }
    void newRowLeftUnchangedIsDroppedWhenTheGridLosesTheFocus()
    {
        QFETCH(QString, typed);
        QFETCH(int, rows);
        press(Qt::Key_F5);
        press(Qt::Key_Insert);
        goTo(w->CAjuste->RecNo() - 1, 2);
        type(typed);
        w->Pref->setFocus();
        QCOMPARE(w->CAjuste->RecordCount(), rows);
        QCOMPARE(w->CAjuste->State(), typed.isEmpty() ? dsBrowse : dsInsert);
    }

    void deleteAsksFirst_data()
    {
        QTest::addColumn<Deleting>("from");
        QTest::addColumn<bool>("answer");
        QTest::newRow("grid, OK") << Deleting::Grid << true;
        QTest::newRow("grid, Cancel") << Deleting::Grid << false;
        QTest::newRow("navigator, OK") << Deleting::Navigator << true;
        QTest::newRow("navigator, Cancel") << Deleting::Navigator << false;
    }
    // Cancel keeps the row; OK takes it out of the grid at once and out of the database at
    // the next save.
    void deleteAsksFirst()
    {
        QFETCH(Deleting, from);
        QFETCH(bool, answer);
        press(Qt::Key_F5);
        t->messages.confirmAnswer = answer;
        if (from == Deleting::Grid)
            press(Qt::Key_Delete, Qt::ControlModifier);
        else
            QTest::mouseClick(w->DBNavigator1->Button(nbDelete), Qt::LeftButton);

        QCOMPARE(t->messages.texts(Kind::Confirmation), QStringList{"Delete record?"});
        QCOMPARE(w->CAjuste->RecordCount(), answer ? 2 : 3);
        QCOMPARE(model()->rowCount(), answer ? 2 : 3);
        press(Qt::Key_F5);
        QCOMPARE(AdjustmentTable::Rows(*db).contains(QStringLiteral("2023-03-01 2023-03-31 0.0000 0.8000")), !answer);
    }

    // Typing into an empty grid begins a new row and types into it.
    void typingIntoAnEmptyGridBeginsANewRow()
    {
        QVERIFY2(db->Run(AdjustmentTable::RatesScript({})), qPrintable(db->ErrorText()));
        press(Qt::Key_F5);
        QCOMPARE(model()->rowCount(), 0);
        type(QStringLiteral("4"));
        QCOMPARE(w->CAjuste->State(), dsInsert);
        QCOMPARE(model()->rowCount(), 1);
        QCOMPARE(current(), QPoint(0, 0));
        QCOMPARE(grid->IndicatorText(0), QStringLiteral("*"));
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(editor && grid->isAncestorOf(editor));
        QCOMPARE(editor->text(), QStringLiteral("4"));
    }

    void navigatorShowsSevenButtonsThatNeverTakeTheFocus()
    {
        QStringList shown;
        for (int i = 0; i < NavigateBtnCount; ++i) {
            TSpeedButton* button = w->DBNavigator1->Button(static_cast<TNavigateBtn>(i));
            if (!button->isHidden())
                shown << QString::number(i);
            QCOMPARE(button->focusPolicy(), Qt::NoFocus);
            QVERIFY(button->toolTip().isEmpty());
        }
        QCOMPARE(shown, QStringList({"0", "1", "2", "3", "4", "5", "8"}));
        QVERIFY(!w->DBNavigator1->TabStop);
        QCOMPARE(w->DBNavigator1->focusPolicy(), Qt::NoFocus);
        QVERIFY(w->DBNavigator1->ConfirmDelete);
        // They share the navigator's width, left to right.
        QCOMPARE(w->DBNavigator1->Button(nbFirst)->x(), 0);
        QCOMPARE(w->DBNavigator1->Button(nbCancel)->geometry().right(), w->DBNavigator1->width() - 1);
    }

    void navigatorEnablesItsButtonsByTheRows()
    {
        QCOMPARE(enabledButtons(), QStringLiteral("0000000"));
        for (int i = 0; i < NavigateBtnCount; ++i)
            QVERIFY(!w->DBNavigator1->Button(static_cast<TNavigateBtn>(i))->isEnabled());

        // Open and empty: only insert.
        QVERIFY2(db->Run(AdjustmentTable::RatesScript({})), qPrintable(db->ErrorText()));
        press(Qt::Key_F5);
        QCOMPARE(w->CAjuste->RecordCount(), 0);
        QCOMPARE(enabledButtons(), QStringLiteral("0000100"));
        press(Qt::Key_F5);
        QCOMPARE(enabledButtons(), QStringLiteral("0000000"));

        QVERIFY2(db->Run(AdjustmentTable::RatesScript({"0", "5", "19"})), qPrintable(db->ErrorText()));
        press(Qt::Key_F5);
        QCOMPARE(enabledButtons(), QStringLiteral("1100110"));  // on the last row
        QTest::mouseClick(w->DBNavigator1->Button(nbFirst), Qt::LeftButton);
        QCOMPARE(w->CAjuste->RecNo(), 1);
        QCOMPARE(current().x(), 0);
        QCOMPARE(enabledButtons(), QStringLiteral("0011110"));
        QTest::mouseClick(w->DBNavigator1->Button(nbNext), Qt::LeftButton);
        QCOMPARE(enabledButtons(), QStringLiteral("1111110"));
        QTest::mouseClick(w->DBNavigator1->Button(nbInsert), Qt::LeftButton);
        QCOMPARE(enabledButtons(), QStringLiteral("1111111"));
        QTest::mouseClick(w->DBNavigator1->Button(nbCancel), Qt::LeftButton);
        QCOMPARE(w->CAjuste->State(), dsBrowse);
        QCOMPARE(w->CAjuste->RecordCount(), 3);
        QVERIFY(t->messages.requests.isEmpty());
    }
};

QUELMIRA_TEST_MAIN(tst_AdjustmentGrid)
#include "tst_AdjustmentGrid.moc"
