/*
 * Drives the login window through the exit handlers of its company (Cia) and prefix (Pref) fields,
 * against a schema-only test database and a fresh installation whose server list holds that
 * database's entry at index 0 and "X" at index 1. Each test shows the window, fills company, user
 * and password, and leaves a field by a key, a click or code that moves the focus. It then checks
 * the connection's parameter lines, both date pickers, SpeedButton3, Panel5, the focus and the
 * recorded messages. init wraps both exit handlers so that exits counts their runs, and cleanup
 * destroys what init built in reverse order.
 */
#include "platform/data/ConnectionDefaults.h"
#include "platform/data/TClientDataSet.h"
#include "platform/data/TSQLConnection.h"
#include "platform/ui/TComboBox.h"
#include "platform/ui/TDateTimePicker.h"
#include "platform/ui/TEdit.h"
#include "platform/ui/TPanel.h"
#include "platform/ui/TSpeedButton.h"
#include "startup/Tfquelmira.h"
#include "support/MessageRecorder.h"
#include "support/ProgramLoop.h"
#include "support/ShowActive.h"
#include "support/TestCompany.h"
#include "support/TestDatabase.h"
#include "support/TestInstallation.h"
#include "support/TestMain.h"

#include <memory>

namespace {
using Kind = TMessageDisplay::Kind;
// The date-time both pickers hold when the window opens.
const QDateTime kDesigned(QDate(2003, 1, 20), QTime(6, 44, 23, 280));
// The fixed start of every refused login's error text; the server's own reason follows it.
const QString kConnectionFailed = QStringLiteral("dbExpress Error: [0x0015]: Connection failed\r\nSQL Server Error: ");
}

// Leaving the company or the prefix field logs in to the chosen company's database.
class tst_Tfquelmira_connection : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> db;
    // Set once in initTestCase and written by init as the first line of every server list, so it
    // is the box's entry at index 0.
    QString server;  // the server entry under which db is company "001"
    // Recreated for each test; its SERVIDORES.cfg is read when a window is constructed.
    std::unique_ptr<TestInstallation> installation;
    // Captures message box and error display requests; an empty requests list means nothing was
    // shown.
    std::unique_ptr<MessageRecorder> messages;
    std::unique_ptr<Tfquelmira> form;
    // Reset to 0 in init, so a row that leaves one field expects 1, and leaving Cia and then Pref
    // expects 2.
    int exits = 0;  // runs of the exit handlers of Cia and Pref

    // findChild gives null for a name the window lacks, and callers dereference the result
    // unchecked.
    QWidget* widget(const QString& name) const { return form->findChild<QWidget*>(name); }
    QString focusedName() const
    {
        // Empty when no widget of the application has focus, so a comparison fails instead of
        // dereferencing null.
        return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
    }

    // A QVERIFY failure returns from this helper only; the failure is recorded, but the calling
    // test keeps running.
    void showActive() { QVERIFY(ShowActive(form.get())); }

    // Sets text only, so none of the exit handlers run here; leaving a field is what triggers the
    // login.
    void fillOrigin(const QString& company, const QString& user, const QString& password)
    {
        form->Tusua->setText(user);
        form->TClave->setText(password);
        form->Cia->setText(company);
    }

    // Leaves field by a key, by code that focuses another control ("code:<name>"), or by
    // a click on another control.
    void leave(const QString& field, const QString& how)
    {
        // The field is focused and checked first, so that the handler has a focus to lose; if the
        // window is not active, the comparison fails before any leaving.
        widget(field)->setFocus();
        QCOMPARE(focusedName(), field);
        // "Enter" sends Return, the tab keys move along the tab order, "code:<name>" focuses that
        // widget with no input event, and any other value names a widget that is clicked at (5,
        // 5).
        if (how == "Enter")
            QTest::keyClick(widget(field), Qt::Key_Return);
        else if (how == "Tab")
            QTest::keyClick(widget(field), Qt::Key_Tab);
        else if (how == "Shift+Tab")
            QTest::keyClick(widget(field), Qt::Key_Backtab, Qt::ShiftModifier);
        else if (how.startsWith(QLatin1String("code:")))
            widget(how.mid(5))->setFocus();
        else
            QTest::mouseClick(widget(how), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    }

    // A new window over a server list of the given entries.
    void reopenWithServers(const QByteArray& serverList)
    {
        // The old window goes first; messages and installation stay, and the new list is read by
        // the next construction.
        form.reset();
        installation->WriteFile(QStringLiteral("SERVIDORES.cfg"), serverList);
        // The new window's exit handlers are not wrapped, so exits stays unchanged for it.
        form = std::make_unique<Tfquelmira>();
    }

    // The state of a window whose exit handler did nothing: not connected, parameters the
    // installation defaults, both pickers at kDesigned, SpeedButton3 disabled, Panel5 hidden.
    void expectNoChange()
    {
        QVERIFY(!form->Orbelon->Connected());
        // Compared as string lists, so every line and its order must match.
        QCOMPARE(QStringList(form->Orbelon->Params), QStringList(ConnectionDefaults::Params()));
        QCOMPARE(form->EFecIni->DateTime(), kDesigned);
        QCOMPARE(form->EFecFin->DateTime(), kDesigned);
        QVERIFY(!form->SpeedButton3->isEnabled());
        QVERIFY(!form->Panel5->isVisible());
    }

private slots:
    void initTestCase()
    {
        // The tables start empty: reconnectingKeepsOpenClientDatasets inserts one TARIFA_IVA row
        // and expects exactly one record.
        db = std::make_unique<TestDatabase>(TestDatabase::SchemaOnly);
        QVERIFY2(db->IsValid(), qPrintable(db->ErrorText()));
        // The entry that, followed by "/datos/001/orbelon.fdb", names this database's file; an
        // empty result stops the whole test case.
        server = ServerEntryFor(*db, QStringLiteral("001"));
        QVERIFY(!server.isEmpty());
    }
    void init()
    {
        installation = std::make_unique<TestInstallation>();
        // Two entries, each ending in CR LF, so both are read as lines.
        installation->WriteFile(QStringLiteral("SERVIDORES.cfg"), server.toLocal8Bit() + "\r\nX\r\n");
        messages = std::make_unique<MessageRecorder>();
        form = std::make_unique<Tfquelmira>();
        // Count the exits, then let the window's own handler run.
        exits = 0;
        for (TEdit* field : {form->Cia, form->Pref}) {
            // The lambda keeps its own copy of the window's handler and calls it after counting,
            // so leaving behaves as before; wrapping after construction keeps whatever handler the
            // constructor set.
            field->OnExit = [this, handler = field->OnExit](TObject* sender) {
                ++exits;
                handler(sender);
            };
        }
    }
    void cleanup()
    {
        form.reset();
        messages.reset();
        installation.reset();
    }
    void cleanupTestCase() { db.reset(); }

    // Seven rows leave Cia and three leave Pref, covering keys, clicks and code focus.
    void leavingWithTheLoginFilledConnects_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("how");
        QTest::newRow("Enter in Cia") << "Cia" << "Enter";
        QTest::newRow("Tab from Cia") << "Cia" << "Tab";
        QTest::newRow("Shift+Tab from Cia") << "Cia" << "Shift+Tab";
        QTest::newRow("click from Cia on Tusua") << "Cia" << "Tusua";
        QTest::newRow("click from Cia on Pref") << "Cia" << "Pref";
        QTest::newRow("code focuses Tusua from Cia") << "Cia" << "code:Tusua";
        QTest::newRow("code focuses EFecFin from Cia") << "Cia" << "code:EFecFin";
        QTest::newRow("Tab from Pref") << "Pref" << "Tab";
        QTest::newRow("click from Pref on Cia") << "Pref" << "Cia";
        QTest::newRow("code focuses Servidor from Pref") << "Pref" << "code:Servidor";
    }
    void leavingWithTheLoginFilledConnects()
    {
        QFETCH(QString, field);
        QFETCH(QString, how);
        showActive();
        fillOrigin(QStringLiteral("001"), TestDatabase::User(), TestDatabase::Password());
        // Taken before leaving, to show that the login rewrites the Password line where it stands
        // instead of moving it.
        const int passwordLine = form->Orbelon->Params.IndexOfName(QStringLiteral("Password"));

        leave(field, how);

        QVERIFY2(messages->requests.isEmpty(), qPrintable(messages->texts(Kind::ErrorDisplay).join('\n')));
        // Exactly one run: the handler is not run again when the focus lands on EFecIni.
        QCOMPARE(exits, 1);
        QVERIFY(form->Orbelon->Connected());
        const TStrings& params = form->Orbelon->Params;
        // Still thirteen lines, as many as the defaults: the login replaces values without adding
        // lines.
        QCOMPARE(params.size(), 13);
        // Server entry, then "/datos/", the company and "/orbelon.fdb"; for entry X and company
        // 001 that is "X/datos/001/orbelon.fdb".
        QCOMPARE(params.Values(QStringLiteral("Database")), server + QStringLiteral("/datos/001/orbelon.fdb"));
        QCOMPARE(params.Values(QStringLiteral("User_Name")), TestDatabase::User());
        // The whole line is compared, so the key must be written in lower case as "password".
        QCOMPARE(params.at(passwordLine), QStringLiteral("password=") + TestDatabase::Password());
        // Both dates today, each with the time of day it held.
        QCOMPARE(form->EFecIni->DateTime(), QDateTime(QDate::currentDate(), kDesigned.time()));
        QCOMPARE(form->EFecFin->DateTime(), QDateTime(QDate::currentDate(), kDesigned.time()));
        QVERIFY(form->SpeedButton3->isEnabled());
        QVERIFY(!form->Panel5->isVisible());
        // The status caption names the company code, yet the panel is hidden again once the login
        // succeeds.
        QCOMPARE(form->Panel5->Caption(), QStringLiteral("Conectando a la base de datos 001 ..."));
        // After a successful login the focus goes to the start date, whatever control the leaving
        // aimed at.
        QCOMPARE(focusedName(), QStringLiteral("EFecIni"));
    }

    void nothingHappensWhileAFieldIsEmpty_data()
    {
        QTest::addColumn<QString>("company");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        // Each row leaves exactly one of the three fields empty.
        QTest::newRow("no company") << "" << "ana" << "x";
        QTest::newRow("no user") << "001" << "" << "x";
        QTest::newRow("no password") << "001" << "ana" << "";
    }
    void nothingHappensWhileAFieldIsEmpty()
    {
        QFETCH(QString, company);
        QFETCH(QString, user);
        QFETCH(QString, password);
        showActive();
        fillOrigin(company, user, password);
        leave(QStringLiteral("Cia"), QStringLiteral("Tusua"));
        QCOMPARE(exits, 1);
        // The handler ran, but with a field empty it stays out of the way of the click that moved
        // the focus.
        QCOMPARE(focusedName(), QStringLiteral("Tusua"));
        expectNoChange();
        QVERIFY(messages->requests.isEmpty());
    }

    void refusedLoginIsShownAndTheFocusMovesOn()
    {
        showActive();
        // Blanks count as a password.
        fillOrigin(QStringLiteral("001"), TestDatabase::User(), QStringLiteral("  "));
        leave(QStringLiteral("Cia"), QStringLiteral("Tusua"));

        const QStringList errors = messages->texts(Kind::ErrorDisplay);
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors[0].startsWith(kConnectionFailed), qPrintable(errors[0]));
        QVERIFY(!form->Orbelon->Connected());
        // The two blanks are stored untrimmed.
        QCOMPARE(form->Orbelon->Params.Values(QStringLiteral("password")), QStringLiteral("  "));
        // On a refusal the status panel stays shown, the dates keep kDesigned and SpeedButton3
        // stays disabled.
        QVERIFY(form->Panel5->isVisible());
        QCOMPARE(form->Panel5->Caption(), QStringLiteral("Conectando a la base de datos 001 ..."));
        QCOMPARE(form->EFecIni->DateTime(), kDesigned);
        QVERIFY(!form->SpeedButton3->isEnabled());
        // The focus is not forced to EFecIni on a refusal; it stays where the click put it.
        QCOMPARE(focusedName(), QStringLiteral("Tusua"));

        // Leaving again with the right password connects and hides the status.
        form->TClave->setText(TestDatabase::Password());
        leave(QStringLiteral("Cia"), QStringLiteral("Enter"));
        // Still one error: the second, successful attempt shows nothing.
        QCOMPARE(messages->texts(Kind::ErrorDisplay).size(), 1);
        QVERIFY(form->Orbelon->Connected());
        QVERIFY(!form->Panel5->isVisible());
        QVERIFY(form->SpeedButton3->isEnabled());
    }

    // The server names the database file in its refusal: a name of some 4,500 bytes gives
    // a message longer than any fixed buffer of 4 KB, and the display shows it whole.
    void refusedLoginShowsTheServersWholeMessage()
    {
        QString folder = QStringLiteral("/tmp");
        // Each step appends "/carpetaN_" and 190 x's, 200 characters for N below 10 and 201 from
        // then on; from "/tmp" (4), ten steps reach 2004 and thirteen more reach 4617, past 4500,
        // so there are 23 parts.
        for (int n = 0; folder.size() < 4500; ++n)
            folder += QStringLiteral("/carpeta%1_").arg(n) + QString(190, u'x');
        // A single entry, host, colon and folder; the window is rebuilt so that it reads this
        // list.
        reopenWithServers(TestDatabase::Host().toUtf8() + ':' + folder.toUtf8() + "\r\n");
        showActive();
        fillOrigin(QStringLiteral("001"), TestDatabase::User(), TestDatabase::Password());
        leave(QStringLiteral("Cia"), QStringLiteral("Tusua"));

        const QStringList errors = messages->texts(Kind::ErrorDisplay);
        QCOMPARE(errors.size(), 1);
        const QString expected = kConnectionFailed + QStringLiteral("I/O error during \"open\" operation for file \"")
            + folder + QStringLiteral("/datos/001/orbelon.fdb\"\r\n-Error while trying to open file\r\n-File name too long");
        // On failure only the last 300 characters are printed, where the expected and actual texts
        // differ.
        QVERIFY2(errors[0].startsWith(expected), qPrintable(errors[0].right(300)));
        QVERIFY(errors[0].size() <= expected.size() + 1);  // the display may end it with "."
    }

    void databaseNameJoinsServerAndCompanyAsTheyStand_data()
    {
        QTest::addColumn<int>("serverIndex");
        QTest::addColumn<QString>("company");
        QTest::addColumn<QString>("database");
        // Index -1 leaves the box's text empty, so the name begins with "/datos/".
        QTest::newRow("no server chosen") << -1 << "001" << "/datos/001/orbelon.fdb";
        QTest::newRow("entry X") << 1 << "001" << "X/datos/001/orbelon.fdb";
        // The company is used untrimmed, blanks included.
        QTest::newRow("blanks in the company stay") << 1 << " 0 1 " << "X/datos/ 0 1 /orbelon.fdb";
    }
    void databaseNameJoinsServerAndCompanyAsTheyStand()
    {
        QFETCH(int, serverIndex);
        QFETCH(QString, company);
        QFETCH(QString, database);
        showActive();
        form->Servidor->setCurrentIndex(serverIndex);
        // A password containing "=" shows the value is read back after the line's first "=" only.
        fillOrigin(company, QStringLiteral("ana"), QStringLiteral("x=y"));
        leave(QStringLiteral("Cia"), QStringLiteral("Tab"));
        // There is no such database: the parameters are set before the attempt all the same.
        QCOMPARE(messages->texts(Kind::ErrorDisplay).size(), 1);
        QCOMPARE(form->Orbelon->Params.Values(QStringLiteral("Database")), database);
        QCOMPARE(form->Orbelon->Params.Values(QStringLiteral("User_Name")), QStringLiteral("ana"));
        QCOMPARE(form->Orbelon->Params.Values(QStringLiteral("Password")), QStringLiteral("x=y"));
        // The Password line stays at index 6 of the thirteen, where the defaults put it.
        QCOMPARE(form->Orbelon->Params.IndexOfName(QStringLiteral("Password")), 6);
    }

    // The whole database name is trimmed before the login: blanks and control characters
    // ahead of the server entry are dropped there, while the parameter keeps them.
    void leadingBlanksOfTheServerEntryAreDropped_data()
    {
        QTest::addColumn<QByteArray>("lead");
        QTest::newRow("blanks") << QByteArray("   ");
        QTest::newRow("tab and blank") << QByteArray("\t ");
        QTest::newRow("control characters") << QByteArray("\x01\x1f ");
    }
    void leadingBlanksOfTheServerEntryAreDropped()
    {
        QFETCH(QByteArray, lead);
        reopenWithServers(lead + server.toLocal8Bit() + "\r\n");
        // The lead bytes map to the same code points; the next check shows the box keeps them as
        // they stand.
        const QString entry = QString::fromLatin1(lead) + server;
        QCOMPARE(form->Servidor->currentText(), entry);
        showActive();
        fillOrigin(QStringLiteral("001"), TestDatabase::User(), TestDatabase::Password());

        leave(QStringLiteral("Cia"), QStringLiteral("Enter"));

        QVERIFY2(messages->requests.isEmpty(), qPrintable(messages->texts(Kind::ErrorDisplay).join('\n')));
        QVERIFY(form->Orbelon->Connected());
        QCOMPARE(form->Orbelon->Params.Values(QStringLiteral("Database")), entry + QStringLiteral("/datos/001/orbelon.fdb"));
        QCOMPARE(focusedName(), QStringLiteral("EFecIni"));
    }

    // A click from the company field on the server box or on a date's arrow, as the window
    // system delivers it: when leaving the field connects, the focus goes to the start
    // date and the click opens nothing (no list, no calendar); when it does not connect,
    // the click goes on as usual.
    void aClickWhoseMoveIsAbandonedOpensNothing_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("connects");
        // Four rows: each target with the login filled and with the company left empty.
        for (const char* target : {"Servidor", "EFecFin"}) {
            QTest::addRow("%s, the login filled", target) << target << true;
            QTest::addRow("%s, no company", target) << target << false;
        }
    }
    void aClickWhoseMoveIsAbandonedOpensNothing()
    {
        QFETCH(QString, target);
        QFETCH(bool, connects);
        showActive();
        // An empty company keeps the handler from connecting, so the click can go on.
        fillOrigin(connects ? QStringLiteral("001") : QString(), TestDatabase::User(), TestDatabase::Password());
        // The focus is set directly; the click below is what moves it away.
        form->Cia->setFocus();
        QWidget* control = widget(target);
        // The server box anywhere; the picker on its arrow, which opens its calendar.
        const QPoint at = target == QLatin1String("Servidor") ? control->rect().center()
                                                               : QPoint(control->width() - 6, control->height() / 2);

        // Sent to the window handle in window coordinates, so the press reaches the target the way
        // the window system routes it, not through a call on the widget.
        QTest::mouseClick(form->windowHandle(), Qt::LeftButton, Qt::NoModifier, control->mapTo(form.get(), at));

        QCOMPARE(exits, 1);
        QVERIFY2(messages->requests.isEmpty(), qPrintable(messages->texts(Kind::ErrorDisplay).join('\n')));
        QCOMPARE(form->Orbelon->Connected(), connects);
        // The window's own focus (a list or calendar open has the keyboard meanwhile).
        QCOMPARE(form->focusWidget()->objectName(), connects ? QStringLiteral("EFecIni") : target);
        QWidget* popup = QApplication::activePopupWidget();
        // A popup exists only when the click went on, and then it must be open.
        QCOMPARE(popup != nullptr, !connects);
        if (popup)
            popup->close();
    }

    void reconnectingKeepsOpenClientDatasets()
    {
        // One row, so the client dataset has a known record count.
        QVERIFY2(db->Run(QStringLiteral("INSERT INTO TARIFA_IVA (TAIV_CODIGO, TAIV_PORC) VALUES ('GEN', 19);")),
                 qPrintable(db->ErrorText()));
        showActive();
        fillOrigin(QStringLiteral("001"), TestDatabase::User(), TestDatabase::Password());
        leave(QStringLiteral("Cia"), QStringLiteral("Tab"));
        QVERIFY(form->Orbelon->Connected());
        // Opened after the first login, so the second leaving finds it active.
        form->CTarifas->Open();
        QCOMPARE(form->CTarifas->RecordCount(), 1);

        // A date other than today, so that the second leaving is seen to set it back to today.
        form->EFecIni->SetDate(QDate(2023, 3, 1));
        // Leaving Pref logs in again over the open connection; the client dataset must keep its
        // fetched record.
        leave(QStringLiteral("Pref"), QStringLiteral("Tab"));
        QVERIFY(messages->requests.isEmpty());
        QVERIFY(form->Orbelon->Connected());
        QVERIFY(form->CTarifas->Active());
        QCOMPARE(form->CTarifas->RecordCount(), 1);
        QCOMPARE(form->EFecIni->Date(), QDate::currentDate());
        QCOMPARE(focusedName(), QStringLiteral("EFecIni"));
        QCOMPARE(exits, 2);
    }
};

QUELMIRA_TEST_MAIN(tst_Tfquelmira_connection)
#include "tst_Tfquelmira_connection.moc"
