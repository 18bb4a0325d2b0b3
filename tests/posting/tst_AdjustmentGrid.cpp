// The closing-adjustment panel's grid and navigator over a real company database: columns
// and titles, editing and moving in the grid, the confirmation before a deletion, and the
// navigator's buttons.

#include "platform/data/TClientDataSet.h"
#include "platform/data/TFMTBCDField.h"
#include "platform/data/TSQLConnection.h"
#include "platform/system/ShortDate.h"
#include "platform/ui/TAdvPanel.h"
#include "platform/ui/TDBGridEh.h"
#include "platform/ui/TDBNavigator.h"
#include "platform/ui/TDateTimePicker.h"
#include "platform/ui/TEdit.h"
#include "platform/ui/TSpeedButton.h"
#include "support/AdjustmentTable.h"
#include "support/DialogCloser.h"
#include "support/PressKey.h"
#include "support/ProgramLoop.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"
#include "support/WindowUnderTest.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QScrollBar>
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

    // The column lines go on below the last row to the bottom of the grid, in the colour
    // of the lines between the rows; nothing else is drawn there.
    void columnLinesContinueBelowTheLastRow()
    {
        press(Qt::Key_F5);
        QCOMPARE(model()->rowCount(), 3);
        const QImage shot = grid->viewport()->grab().toImage();
        const int lastRowBottom = grid->rowViewportPosition(2) + grid->rowHeight(2) - 1;
        QVERIFY(lastRowBottom + 20 < shot.height());
        const QColor line = shot.pixelColor(grid->columnViewportPosition(0) + 5, lastRowBottom);  // below row 3
        const QColor empty = grid->viewport()->palette().color(QPalette::Base);
        QVERIFY(line != empty);
        for (int column = 0; column < 4; ++column) {
            const int x = grid->columnViewportPosition(column) + grid->columnWidth(column) - 1;
            if (x >= shot.width())
                continue;
            for (const int y : {lastRowBottom + 1, (lastRowBottom + shot.height()) / 2, shot.height() - 1})
                QCOMPARE(shot.pixelColor(x, y), line);
            QCOMPARE(shot.pixelColor(x - 5, shot.height() - 1), empty);
        }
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

    // Text the factor cannot hold is shown as an error and never dropped: the row stays
    // being edited with the text in its cell, the save sends nothing, and every later save
    // stops on it again until it is mended (then saved) or the change is cancelled.
    void textThatCannotBeStoredIsNeverDropped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("mended");
        const QStringList texts{"abc", "34028236692093846346337460743176822"};
        for (const QString& typed : texts) {
            QTest::addRow("%s, F5, mended", qPrintable(typed.left(6))) << typed << int(Qt::Key_F5) << true;
            QTest::addRow("%s, F5, cancelled", qPrintable(typed.left(6))) << typed << int(Qt::Key_F5) << false;
            QTest::addRow("%s, Tab, mended", qPrintable(typed.left(6))) << typed << int(Qt::Key_Tab) << true;
            QTest::addRow("%s, click on the next cell, mended", qPrintable(typed.left(6))) << typed << 0 << true;
            QTest::addRow("%s, F2", qPrintable(typed.left(6))) << typed << int(Qt::Key_F2) << false;
        }
    }
    void textThatCannotBeStoredIsNeverDropped()
    {
        QFETCH(QString, typed);
        QFETCH(int, key);
        QFETCH(bool, mended);  // key 0: a click on the line's Porc cell
        const auto act = [&](int k) {
            if (k == 0)
                QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(model()->index(2, 2)).center());
            else
                press(Qt::Key(k));
        };
        const QString refused = QStringLiteral("'%1' is not a valid value for field 'Factor'").arg(typed);
        const QStringList before = AdjustmentTable::Rows(*db);
        press(Qt::Key_F5);
        goTo(2, 3);
        type(typed);
        QPointer<QLineEdit> editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(editor && grid->isAncestorOf(editor));

        // Twice: each time the same report, and nothing else happens.
        for (int attempt = 1; attempt <= 2; ++attempt) {
            act(key == Qt::Key_F2 && attempt == 2 ? Qt::Key_F5 : key);
            QCOMPARE(t->messages.texts(Kind::ErrorDisplay), QStringList(attempt, refused));
            QCOMPARE(AdjustmentTable::Rows(*db), before);
            QVERIFY(w->CAjuste->Active());
            QCOMPARE(w->CAjuste->State(), dsEdit);
            QCOMPARE(factorOn(2), 8000);
            QVERIFY(editor && editor == grid->findChild<QLineEdit*>());
            QCOMPARE(editor->text(), typed);
            QCOMPARE(current(), QPoint(2, 3));
            QVERIFY(w->CRepArticulos->CommandText.isEmpty());  // no posting run
            QCOMPARE(w->AdvPanel1->isVisible(), key != Qt::Key_F2);
        }

        if (key == Qt::Key_F2) {
            // The panel hidden, F2 is the posting run only; the table is not saved.
            press(Qt::Key_F2);
            QCOMPARE(t->messages.texts(Kind::Message), QStringList{"No se pudo contabilizar las facturas."});
            QCOMPARE(RunProgramLoop(5000), 0);
            QCOMPARE(AdjustmentTable::Rows(*db), before);
            return;
        }
        if (mended) {
            editor->selectAll();
            type(QStringLiteral("0.95"));
        } else {
            QTest::mouseClick(w->DBNavigator1->Button(nbCancel), Qt::LeftButton);
            QCOMPARE(w->CAjuste->State(), dsBrowse);
            QVERIFY(!editor || !editor->isVisible());
        }
        if (key == Qt::Key_Tab || key == 0) {
            // Past the last cell Tab stays on it; the editor is left with its text written.
            act(key);
            QVERIFY(!editor || !editor->isVisible());
            QCOMPARE(current(), QPoint(2, key == 0 ? 2 : 3));
            QCOMPARE(factorOn(2), 9500);
        }
        press(Qt::Key_F5);
        QCOMPARE(t->messages.texts(Kind::ErrorDisplay).size(), 2);
        QVERIFY(w->AdvPanel1->isHidden());
        QCOMPARE(AdjustmentTable::Rows(*db).contains(QStringLiteral("2023-03-01 2023-03-31 0.0000 0.9500")), mended);
        QCOMPARE(AdjustmentTable::Rows(*db).contains(QStringLiteral("2023-03-01 2023-03-31 0.0000 0.8000")), !mended);
    }

    // A date whose year the database cannot hold (a sign, year 0) typed into a date cell is
    // refused there as any unreadable date is: F5 saves nothing and drops nothing, and once
    // the date is mended the save writes every row.
    void dateOutsideTheDatabaseRangeIsRefusedInTheCell_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("year");
        QTest::newRow("F.Desde, minus sign") << 0 << "-2026";
        QTest::newRow("F.Hasta, minus sign") << 1 << "-2026";
        QTest::newRow("F.Hasta, year 0") << 1 << "0000";
    }
    void dateOutsideTheDatabaseRangeIsRefusedInTheCell()
    {
        QFETCH(int, column);
        QFETCH(QString, year);
        // The cell's own date, its year written as the row says.
        const QDate shown = column == 0 ? QDate(2023, 3, 1) : QDate(2023, 3, 31);
        QString typed = DateToStr(shown);
        typed.replace(QStringLiteral("2023"), year);
        const QStringList before = AdjustmentTable::Rows(*db);
        press(Qt::Key_F5);
        goTo(2, column);
        type(typed);
        QPointer<QLineEdit> editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(editor && grid->isAncestorOf(editor));

        press(Qt::Key_F5);
        QCOMPARE(t->messages.texts(Kind::ErrorDisplay), QStringList{QStringLiteral("'%1' is not a valid date.").arg(typed)});
        QVERIFY(t->messages.texts(Kind::ErrorDialog).isEmpty());
        QCOMPARE(AdjustmentTable::Rows(*db), before);
        QVERIFY(w->AdvPanel1->isVisible());
        QCOMPARE(w->CAjuste->State(), dsEdit);
        QVERIFY(editor && editor->isVisible());
        QCOMPARE(editor->text(), typed);

        editor->selectAll();
        type(DateToStr(shown));
        press(Qt::Key_F5);
        QCOMPARE(t->messages.texts(Kind::ErrorDisplay).size(), 1);
        QVERIFY(w->AdvPanel1->isHidden());
        QCOMPARE(AdjustmentTable::Rows(*db),
                 AdjustmentTable::Sorted(AdjustmentTable::OtherDayRows()
                                         << QStringLiteral("2023-03-01 2023-03-31 0.0000 0.8000")
                                         << QStringLiteral("2023-03-01 2023-03-31 5.0000 0.8000")
                                         << QStringLiteral("2023-03-01 2023-03-31 19.0000 0.8000")));
    }

    // With real dialogs: the error over text the field refuses takes the focus from the cell
    // editor, which must not try the text again and report it a second time behind the
    // first. Each way of leaving the cell shows the error once, and the text stays.
    void refusedTextIsReportedOnceWithRealDialogs_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("up arrow") << int(Qt::Key_Up);
        QTest::newRow("Tab") << int(Qt::Key_Tab);
        QTest::newRow("F5") << int(Qt::Key_F5);
    }
    void refusedTextIsReportedOnceWithRealDialogs()
    {
        QFETCH(int, key);
        press(Qt::Key_F5);
        goTo(2, 3);
        type(QStringLiteral("abc"));
        QPointer<QLineEdit> editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(editor && grid->isAncestorOf(editor));

        TMessageDisplay::SetRecorder({});  // real dialogs from here on
        QStringList dialogs;
        {
            const DialogCloser closer;
            press(Qt::Key(key));
            QTest::qWait(300);  // a second report would come once the first is closed
            dialogs = closer.texts;
        }

        QCOMPARE(dialogs, QStringList{"'abc' is not a valid value for field 'Factor'"});
        QVERIFY(editor && editor->isVisible());
        QCOMPARE(editor->text(), QStringLiteral("abc"));
        QCOMPARE(w->CAjuste->State(), dsEdit);
    }

    // The grid on screen follows the rows one by one: a store typed into a cell, a row
    // begun and one cancelled touch only their own lines. F5's rebuild, behind the hidden
    // panel, lays the lines out anew when the table opens and once more when the panel is
    // shown, and never row by row. The lines are always the rows shown.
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
        QCOMPARE(resets.count(), 2);    // the table opened, the panel shown
        QCOMPARE(removed.count(), 0);   // not the start date's two rows one by one
        QCOMPARE(inserted.count(), 0);  // nor a row a VAT rate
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

    // Behind the hidden panel the grid does not follow the rebuild row by row; shown, it
    // has exactly the rows shown and stands on the current row (the last one), in the
    // column it was left in, with that line on screen, and the keys go on from there.
    // Cases: the start date's two rows; hundreds of them; more rates than the grid has
    // lines for; a rebuild for the next day over the table a stopped save left open behind
    // the hidden panel, the grid scrolled down and on the Factor column before.
    void gridShownAfterAHiddenRebuildStandsOnTheCurrentRow_data()
    {
        QTest::addColumn<int>("moreRows");  // rows added to each of the two days
        QTest::addColumn<int>("rates");
        QTest::addColumn<bool>("leftOpen");
        QTest::newRow("two rows of the start date") << 0 << 3 << false;
        QTest::newRow("402 rows of the start date") << 400 << 3 << false;
        QTest::newRow("60 rates") << 0 << 60 << false;
        QTest::newRow("next day over a table left open") << 400 << 60 << true;
    }
    void gridShownAfterAHiddenRebuildStandsOnTheCurrentRow()
    {
        QFETCH(int, moreRows);
        QFETCH(int, rates);
        QFETCH(bool, leftOpen);
        QString script;
        for (int i = 0; i < moreRows; ++i)
            for (const int day : {1, 2})
                script += QStringLiteral("insert into AJUSTE_CIERRE values (%1, '2023-03-0%2', '2023-03-15', %3, 0.5);\n")
                              .arg(100 + 2 * i + day)
                              .arg(day)
                              .arg(i % 50);
        QStringList percentages;
        for (int i = 0; i < rates; ++i)
            percentages << QString::number(i);
        QVERIFY2(db->Run(script + AdjustmentTable::RatesScript(percentages)), qPrintable(db->ErrorText()));

        int column = 0;
        if (leftOpen) {
            // The grid used on the first day, scrolled down to its last line, the Factor
            // column current; then a stopped F2 save hid the panel over the open table.
            press(Qt::Key_F5);
            goTo(rates - 1, 3);
            QVERIFY(grid->verticalScrollBar()->value() > 0);
            column = 3;
            w->AdvPanel1->hide();
            w->EFecIni->SetDate(QDate(2023, 3, 2));
        }
        QSignalSpy removed(model(), &QAbstractItemModel::rowsRemoved);
        QSignalSpy inserted(model(), &QAbstractItemModel::rowsInserted);

        press(Qt::Key_F5);

        QVERIFY(w->AdvPanel1->isVisible());
        QVERIFY(t->messages.requests.isEmpty());
        QCOMPARE(removed.count(), 0);
        QCOMPARE(inserted.count(), 0);
        const int last = rates - 1;
        QCOMPARE(w->CAjuste->RecordCount(), rates);
        QCOMPARE(model()->rowCount(), rates);
        QCOMPARE(grid->verticalHeader()->count(), rates);
        for (int line = 0; line < rates; ++line)
            for (int c = 0; c < 4; ++c)
                QCOMPARE(cell(line, c), grid->ColumnField(c)->TextOf(w->CAjuste->ShownValue(line + 1, grid->ColumnField(c))));
        QCOMPARE(cell(last, 0), DateToStr(w->EFecIni->Date()));
        QCOMPARE(w->CAjuste->RecNo(), rates);
        QCOMPARE(current(), QPoint(last, column));
        QCOMPARE(grid->selectionModel()->selectedIndexes(), QModelIndexList{model()->index(last, column)});
        QCOMPARE(grid->IndicatorText(last), kTriangle);
        QCOMPARE(grid->IndicatorText(0), QString());
        QVERIFY(grid->viewport()->rect().contains(grid->visualRect(grid->currentIndex())));
        QCOMPARE(enabledButtons(), QStringLiteral("1100110"));

        // The keys go on from the current row: up one line, a factor typed, up again.
        goTo(last, 3);
        press(Qt::Key_Up);
        QCOMPARE(current(), QPoint(last - 1, 3));
        QCOMPARE(w->CAjuste->RecNo(), rates - 1);
        type(QStringLiteral("0.6"));
        press(Qt::Key_Up);
        QCOMPARE(current(), QPoint(last - 2, 3));
        QCOMPARE(factorOn(last - 1), 6000);
        QCOMPARE(cell(last - 1, 3), QStringLiteral("0") + RegionalLocale().decimalPoint() + QStringLiteral("6"));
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
