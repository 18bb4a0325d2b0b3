// Text pasted into the window's one-line fields and into a cell of the closing-adjustment
// grid, on a real X display: Ctrl+V and Shift+Insert from the clipboard, the middle button
// from the X selection, Paste on the field's menu, and a drop. A spreadsheet cell comes
// with a line end, a row of cells with tabs between them: a one-line field keeps the text
// up to the first of these, which is what reaches the login and the posting procedure.

#include "platform/data/TSQLConnection.h"
#include "platform/ui/TDBGridEh.h"
#include "platform/ui/TEdit.h"
#include "startup/Tfquelmira.h"
#include "support/AdjustmentTable.h"
#include "support/PressKey.h"
#include "support/ProgramLoop.h"
#include "support/ShowActive.h"
#include "support/TestCompany.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"
#include "support/WindowUnderTest.h"
#include "support/XDisplay.h"

#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <memory>

namespace {
enum class Paste { CtrlV, ShiftInsert, MiddleButton, Menu, Drop };
}
Q_DECLARE_METATYPE(Paste)

class tst_PastedText : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> db;
    QString server;  // the server entry under which db is company "001"

    // Pastes text into edit, which has the focus, the way given; the text goes where a
    // click at the right end of the field puts the cursor (after what it holds).
    static void paste(QLineEdit* edit, Paste how, const QString& text)
    {
        QClipboard* clipboard = QGuiApplication::clipboard();
        const QPoint end(edit->width() - 2, edit->height() / 2);
        switch (how) {
        case Paste::CtrlV:
            clipboard->setText(text, QClipboard::Clipboard);
            QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
            break;
        case Paste::ShiftInsert:
            clipboard->setText(text, QClipboard::Clipboard);
            QTest::keyClick(edit, Qt::Key_Insert, Qt::ShiftModifier);
            break;
        case Paste::MiddleButton:
            QVERIFY(clipboard->supportsSelection());
            clipboard->setText(text, QClipboard::Selection);
            QTest::mouseClick(edit, Qt::MiddleButton, Qt::NoModifier, end);
            break;
        case Paste::Menu: {
            clipboard->setText(text, QClipboard::Clipboard);
            QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, end, edit->mapToGlobal(end));
            QCoreApplication::sendEvent(edit, &menuEvent);
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QVERIFY(menu);
            QAction* pasteAction = nullptr;
            for (QAction* action : menu->actions())
                if (action->text().startsWith(QLatin1String("&Paste")))
                    pasteAction = action;
            QVERIFY(pasteAction);
            pasteAction->trigger();
            menu->close();
            break;
        }
        case Paste::Drop: {
            QMimeData data;
            data.setText(text);
            QDragEnterEvent enter(end, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(edit, &enter);
            QDropEvent drop(end, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(edit, &drop);
            QVERIFY(drop.isAccepted());
            break;
        }
        }
    }

    // A window whose closing-adjustment grid shows the rebuilt rows, with the editor of
    // the last row's factor open and emptied; null when it did not open.
    static QLineEdit* openEmptyFactorEditor(WindowUnderTest& t, const TestDatabase& db)
    {
        Tfquelmira* w = t.window.get();
        if (!AdjustmentTable::PrepareWindow(*w, db))
            return nullptr;
        PressKey(w, Qt::Key_F5);
        TDBGridEh* grid = w->DBGridEh2;
        const QModelIndex factor = grid->model()->index(grid->model()->rowCount() - 1, 3);
        grid->setCurrentIndex(factor);
        // Typing opens the cell's editor.
        QTest::keyClick(grid, '0');
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        if (!editor)
            return nullptr;
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Backspace);
        return editor;
    }

private slots:
    void initTestCase()
    {
        db = std::make_unique<TestDatabase>();
        QVERIFY2(db->IsValid(), qPrintable(db->ErrorText()));
        server = ServerEntryFor(*db, QStringLiteral("001"));
        QVERIFY(!server.isEmpty());
        // The posting procedure keeps the prefix it was called with.
        QVERIFY2(db->Run(QStringLiteral(
                     "create table RECIBIDO (PREFIJO varchar(40));\n"
                     "commit;\n"
                     "set term ^ ;\n"
                     "create or alter procedure CONTADO_PAVONEL_PREF (FECINI varchar(20), FECFIN varchar(20), "
                     "PREFIJO varchar(20)) returns (ASIENTO integer) as begin "
                     "insert into RECIBIDO values (:PREFIJO); ASIENTO = 1; suspend; end^\n"
                     "set term ; ^")),
                 qPrintable(db->ErrorText()));
    }
    void cleanupTestCase() { db.reset(); }

    void oneLineFieldsTakeTheFirstLine_data()
    {
        QTest::addColumn<QString>("field");  // a field of the window, or "cell" for the grid
        QTest::addColumn<Paste>("how");
        QTest::addColumn<QString>("before");  // what the field holds, the cursor after it
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("after");
        struct Case {
            const char* name;
            const char* pasted;
            const char* after;
        };
        const Case cases[] = {
            {"CR LF (a spreadsheet cell)", "ZZ\r\n", "ZZ"},
            {"LF", "ZZ\n", "ZZ"},
            {"CR", "ZZ\r", "ZZ"},
            {"tab (a row of cells)", "ZZ\tYY\t7\r\n", "ZZ"},
            {"several lines", "ZZ\r\nYY\r\nXX", "ZZ"},
            {"a line end first: nothing", "\r\nZZ", ""},
            {"blanks kept", " Z Z \r\n", " Z Z "},
            {"one line", "ZZ", "ZZ"},
        };
        // Every other way of pasting, with one text.
        const std::pair<const char*, Paste> ways[] = {
            {"Shift+Insert", Paste::ShiftInsert},
            {"middle button", Paste::MiddleButton},
            {"menu", Paste::Menu},
            {"drop", Paste::Drop},
        };
        for (const char* field : {"Tusua", "TClave", "Cia", "Pref", "cell"}) {
            for (const Case& c : cases)
                QTest::addRow("%s, Ctrl+V, %s", field, c.name)
                    << field << Paste::CtrlV << "" << QString::fromLatin1(c.pasted) << QString::fromLatin1(c.after);
            for (const auto& [way, how] : ways)
                QTest::addRow("%s, %s, several lines", field, way)
                    << field << how << "" << QStringLiteral("ZZ\r\nYY\r\n") << QStringLiteral("ZZ");
            QTest::addRow("%s, middle button, after what it holds", field)
                << field << Paste::MiddleButton << "AB" << QStringLiteral("ZZ\tYY\r\n") << QStringLiteral("ABZZ");
        }
        // Numbers in the grid: a row of cells gives its first.
        QTest::addRow("cell, Ctrl+V, a row of numbers") << "cell" << Paste::CtrlV << "" << QStringLiteral("0.95\t0.5\r\n")
                                                        << QStringLiteral("0.95");
    }
    void oneLineFieldsTakeTheFirstLine()
    {
        QFETCH(QString, field);
        QFETCH(Paste, how);
        QFETCH(QString, before);
        QFETCH(QString, pasted);
        QFETCH(QString, after);
        WindowUnderTest t;
        QLineEdit* edit = nullptr;
        if (field == QLatin1String("cell")) {
            edit = openEmptyFactorEditor(t, *db);
            QVERIFY2(edit, qPrintable(t.messages.texts(TMessageDisplay::Kind::ErrorDisplay).join('\n')));
        } else {
            QVERIFY(ShowActive(t.window.get()));
            edit = t.window->findChild<TEdit*>(field);
            edit->setFocus();
        }
        QTest::keyClicks(edit, before);
        paste(edit, how, pasted);
        QCOMPARE(edit->text(), after);
        QCOMPARE(QApplication::focusWidget(), edit);
    }

    // Cells of a spreadsheet pasted into each field, with their line ends: the login and the
    // posting procedure get the cells' texts.
    void pastedCellsReachTheLoginAndThePosting()
    {
        WindowUnderTest t;
        t.installation.WriteFile(QStringLiteral("SERVIDORES.cfg"), server.toLocal8Bit() + "\r\n");
        t.window.reset();
        t.window = std::make_unique<Tfquelmira>();  // reads the server list
        Tfquelmira* w = t.window.get();
        QVERIFY(ShowActive(w));
        PressKey(w, Qt::Key_Return);
        paste(w->Tusua, Paste::CtrlV, TestDatabase::User() + QStringLiteral("\r\n"));
        PressKey(w, Qt::Key_Return);
        paste(w->TClave, Paste::MiddleButton, TestDatabase::Password() + QStringLiteral("\r\n"));
        PressKey(w, Qt::Key_Return);
        paste(w->Cia, Paste::ShiftInsert, QStringLiteral("001\r\n"));
        PressKey(w, Qt::Key_Return);  // leaves the company field: connects
        QVERIFY2(w->Orbelon->Connected(), qPrintable(t.messages.texts(TMessageDisplay::Kind::ErrorDisplay).join('\n')));
        QCOMPARE(w->Orbelon->Params.Values(QStringLiteral("Database")), server + QStringLiteral("/datos/001/orbelon.fdb"));

        PressKey(w, Qt::Key_Return);
        PressKey(w, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), w->Pref);
        paste(w->Pref, Paste::CtrlV, QStringLiteral("ZZ\r\n"));
        PressKey(w, Qt::Key_F2);
        QVERIFY2(t.messages.requests.isEmpty(), qPrintable(t.messages.requests.value(0).text));
        QCOMPARE(RunProgramLoop(5000), 0);
        QCOMPARE(db->Scalar(QStringLiteral("select list(PREFIJO, '|') from RECIBIDO")).toString(), QStringLiteral("ZZ"));
    }
};

QUELMIRA_X11_TEST_MAIN(tst_PastedText)
#include "tst_PastedText.moc"
