// The window's database error handler called directly: what it logs, answers, warns and
// shows for each kind of origin, the ignored message, and its failures.

#include "platform/data/EUpdateError.h"
#include "platform/data/TClientDataSet.h"
#include "platform/data/TDataSetProvider.h"
#include "platform/data/TSQLTable.h"
#include "platform/system/ERegistryException.h"
#include "platform/ui/TEdit.h"
#include "platform/ui/TPanel.h"
#include "support/ErrorOf.h"
#include "support/TestMain.h"
#include "support/WindowUnderTest.h"

#include <QFile>
#include <memory>

namespace {

using Kind = TMessageDisplay::Kind;

// Where an error comes from: a provider applying changes, a client dataset storing,
// editing or deleting a row (through ManejarClientError), or nowhere (ENoManejada).
enum class Origin { Provider, ClientDataSet, NoDataSet };

// The closing-adjustment chain's provider over its table, and its client dataset.
struct Chain {
    // Declared before the three pointers, so it exists when their initializers pass its address as
    // their owner.
    TComponent owner;
    TSQLTable* table = new TSQLTable(&owner);
    TDataSetProvider* provider = new TDataSetProvider(&owner);
    TClientDataSet* clientDataSet = new TClientDataSet(&owner);

    // The client dataset's name matters: the handler puts it before a client dataset's message in
    // Panel5's caption, which the reported test expects as "CAjuste: " plus the message.
    Chain()
    {
        table->Name = QStringLiteral("TAjuste");
        provider->Name = QStringLiteral("PAjuste");
        provider->DataSet = table;
        clientDataSet->Name = QStringLiteral("CAjuste");
    }
    // Deletes the three components in reverse order of creation, client dataset first, all before
    // the owner member itself is destroyed after this body.
    ~Chain()
    {
        delete clientDataSet;
        delete provider;
        delete table;
    }
};

} // namespace

class tst_ManejarError : public QObject {
    Q_OBJECT

    std::unique_ptr<WindowUnderTest> t;
    // Rebuilt for every test in init and released in cleanup, so no provider or dataset state
    // carries over between tests.
    std::unique_ptr<Chain> chain;
    // Both pointers point into the object that t holds, so they are valid only between init and
    // cleanup.
    Tfquelmira* window = nullptr;
    MessageRecorder* messages = nullptr;

    // The answers of the last report: a provider's Response (proposed rrSkip, as under its
    // error limit) and a client dataset's Action (proposed daFail).
    TResolverResponse response = rrSkip;
    TDataAction action = daFail;

    // Resets both answers to their proposed values first, so after the call a test can tell
    // whether the handler changed them. Each branch builds the exception type its origin raises
    // and passes it by reference: a provider error as a modification (ukModify), a client dataset
    // error with the chain's dataset, and an unhandled error with the window itself as sender.
    void report(Origin origin, const QString& message)
    {
        response = rrSkip;
        action = daFail;
        switch (origin) {
        case Origin::Provider: {
            EUpdateError error(message);
            window->ManejarError(chain->provider, chain->clientDataSet, error, ukModify, response);
            break;
        }
        case Origin::ClientDataSet: {
            EDatabaseError error(message);
            window->ManejarClientError(chain->clientDataSet, error, action);
            break;
        }
        case Origin::NoDataSet: {
            Exception error(message);
            window->ENoManejada(window, error);
            break;
        }
        }
    }

private slots:
    void init()
    {
        t = std::make_unique<WindowUnderTest>();
        window = t->window.get();
        messages = &t->messages;
        chain = std::make_unique<Chain>();
        // The user-name field: its text is the value written between commas before the message in
        // each log entry.
        window->Tusua->setText(QStringLiteral("ana"));
        // A known caption, so a test can see whether the handler replaced it.
        window->Panel5->SetCaption(QStringLiteral("Conectando..."));
        // Emptied so that only the requests the handler makes from here on are counted.
        messages->requests.clear();
    }
    void cleanup()
    {
        chain.reset();
        t.reset();
    }

    void reported_data()
    {
        QTest::addColumn<Origin>("origin");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");

        // The primary-key text is shared by two rows: a provider turns it into a message naming
        // the Ajuste table, while a client dataset shows it unchanged.
        const QString primary = QStringLiteral("SQL Server Error: violation of PRIMARY or UNIQUE KEY constraint");
        const QString required = QStringLiteral("Field 'AJCI_ID' must have a value");
        QTest::newRow("provider: primary key")
            << Origin::Provider << primary << QStringLiteral("Ya existe el registro en la tabla Ajuste");
        QTest::newRow("provider: row not found")
            << Origin::Provider << QStringLiteral("Record not found or changed by another user")
            << QStringLiteral("Record not found or changed by another user");
        // The expected text has nothing between "campos" and "son", only two blanks.
        QTest::newRow("client dataset: required field")
            << Origin::ClientDataSet << required << QStringLiteral("Los campos  son obligatorios.");
        QTest::newRow("client dataset: primary key words are not looked for")
            << Origin::ClientDataSet << primary << primary;
        // Only this connection failure with no dataset is turned into the server-not-found text;
        // other messages with no dataset are shown after the prefix of the next row.
        QTest::newRow("no dataset: connection failed")
            << Origin::NoDataSet << QStringLiteral("dbExpress Error: [0x0015]: Connection failed")
            << QStringLiteral("No se encontró el servidor Interbase/Firebird. Verifique Servidor en panel de control y "
                              "puerto TCP 3050.");
        QTest::newRow("no dataset: other message")
            << Origin::NoDataSet << required << QStringLiteral("Se presento el siguiente error: ") + required;
        // These three rows differ from the ignored message by a trailing blank, by letter case or
        // by surrounding text. Each is handled like any other message, so the ignored message is
        // matched only when the whole text is equal, case included.
        QTest::newRow("provider: ignored words with a trailing blank")
            << Origin::Provider << QStringLiteral("Connection Closed Gracefully. ")
            << QStringLiteral("Connection Closed Gracefully. ");
        QTest::newRow("client dataset: ignored words in other case")
            << Origin::ClientDataSet << QStringLiteral("Connection closed gracefully.")
            << QStringLiteral("Connection closed gracefully.");
        QTest::newRow("no dataset: ignored words inside a longer message")
            << Origin::NoDataSet << QStringLiteral("dbExpress Error: Connection Closed Gracefully.")
            << QStringLiteral("Se presento el siguiente error: dbExpress Error: Connection Closed Gracefully.");
    }
    // Logged, answered rrAbort, shown after a beep (two for a client dataset, whose name and
    // message become Panel5's caption without showing the panel).
    void reported()
    {
        QFETCH(Origin, origin);
        QFETCH(QString, message);
        QFETCH(QString, shown);

        report(origin, message);
        // Only the origin's own answer is checked: a message with no dataset has no answer to
        // give.
        if (origin == Origin::Provider)
            QCOMPARE(response, rrAbort);
        if (origin == Origin::ClientDataSet)
            QCOMPARE(action, daAbort);

        // Exactly one entry, ending in ",ana," then the message and CR LF. The message's Latin-1
        // bytes match what was written, since every message in these rows is plain ASCII.
        const QByteArray entry = t->Log();
        QVERIFY2(entry.endsWith(QByteArray(",ana,") + message.toLatin1() + "\r\n"), entry.constData());
        QCOMPARE(entry.count("\r\n"), 1);

        // A client dataset gets an extra beep first, so the expected requests are Beep, Beep,
        // ErrorDialog against Beep, ErrorDialog for the other origins.
        const bool fromClientDataSet = origin == Origin::ClientDataSet;
        QList<Kind> kinds{Kind::Beep, Kind::ErrorDialog};
        if (fromClientDataSet)
            kinds.prepend(Kind::Beep);
        QCOMPARE(messages->requests.size(), kinds.size());
        for (int i = 0; i < kinds.size(); ++i)
            QCOMPARE(messages->requests.at(i).kind, kinds.at(i));
        // The dialog is the last request; its caption is always "Error" and its text is the
        // translated or prefixed message.
        QCOMPARE(messages->requests.last().caption, QStringLiteral("Error"));
        QCOMPARE(messages->requests.last().text, shown);

        // Only a client dataset's error writes the caption, for example "CAjuste: Field 'AJCI_ID'
        // must have a value"; the other origins leave the caption set in init.
        QCOMPARE(window->Panel5->Caption(),
                 fromClientDataSet ? QStringLiteral("CAjuste: ") + message : QStringLiteral("Conectando..."));
        // The window is never shown here, so the panel stays hidden; writing the caption does not
        // show it.
        QVERIFY(window->Panel5->isHidden());
    }

    void ignoredMessage_data()
    {
        QTest::addColumn<Origin>("origin");
        QTest::newRow("provider") << Origin::Provider;
        QTest::newRow("client dataset") << Origin::ClientDataSet;
        QTest::newRow("no dataset") << Origin::NoDataSet;
    }
    // Nothing logged, sounded, shown or warned; the provider's own answer stands, and a
    // client dataset's operation still ends with the silent abort.
    void ignoredMessage()
    {
        QFETCH(Origin, origin);
        // The exact ignored text; the rows of reported_data show that any variation of it is not
        // ignored.
        report(origin, QStringLiteral("Connection Closed Gracefully."));
        // rrSkip is the value report proposed, so the handler left the provider's answer alone.
        if (origin == Origin::Provider)
            QCOMPARE(response, rrSkip);
        if (origin == Origin::ClientDataSet)
            QCOMPARE(action, daAbort);
        // The log file is not even created, not just left without a new line.
        QVERIFY(!QFile::exists(t->LogPath()));
        QVERIFY(messages->requests.isEmpty());
        QCOMPARE(window->Panel5->Caption(), QStringLiteral("Conectando..."));
    }

    void logReadsTheUserNameFieldAtEachError()
    {
        report(Origin::Provider, QStringLiteral("one"));
        // Cleared between the two errors: the second entry must show the field's current, empty
        // text, not the name read for the first.
        window->Tusua->clear();
        report(Origin::Provider, QStringLiteral("two"));
        // Splitting on LF alone gives three parts, the two entries each still ending in CR and an
        // empty part after the last LF.
        const QList<QByteArray> lines = t->Log().split('\n');
        QCOMPARE(lines.size(), 3);
        QVERIFY(lines.at(0).endsWith(",ana,one\r"));
        QVERIFY(lines.at(1).endsWith(",,two\r"));
    }

    void warningKeepsAShownPanelShown()
    {
        // The window is shown first, since the panel cannot report itself visible while its window
        // is hidden.
        window->show();
        window->Panel5->show();
        report(Origin::ClientDataSet, QStringLiteral("x"));
        QVERIFY(window->Panel5->isVisible());
        QCOMPARE(window->Panel5->Caption(), QStringLiteral("CAjuste: x"));
    }

    void unwritableLogStillShowsTheError()
    {
        // Points the log directory at a subdirectory that does not exist, so the log cannot be
        // written.
        t->installation.WriteRegistry(TestInstallation::Export(
            TestInstallation::TextValue(QStringLiteral("Directorio"), t->installation.Directory() + QStringLiteral("/falta"))));
        report(Origin::Provider, QStringLiteral("boom"));
        QCOMPARE(response, rrAbort);
        QVERIFY(!QFile::exists(t->installation.Directory() + QStringLiteral("/falta/ERRORES.TXT")));
        // The provider's message matches no known text, so it is shown as it is.
        QCOMPARE(messages->texts(Kind::ErrorDialog), QStringList{QStringLiteral("boom")});
    }

    // A registry value of the wrong type raises out of the handler before it answers, and
    // nothing is logged or shown.
    void registryFailureLeavesTheHandler()
    {
        // A dword where the handler reads text, so reading the value raises.
        t->installation.WriteRegistry(TestInstallation::Export(QStringLiteral("\"Directorio\"=dword:00000001")));
        EUpdateError error(QStringLiteral("boom"));
        // Set by hand, since report is not used here: report cannot catch the exception the
        // handler raises.
        response = rrSkip;
        // The exception's message reaches the caller, and the handler gives no answer or message
        // of its own before it leaves.
        QCOMPARE(errorOf([&] { window->ManejarError(chain->provider, chain->clientDataSet, error, ukModify, response); }),
                 QStringLiteral("Invalid data type for 'Directorio'"));
        QCOMPARE(response, rrSkip);
        QVERIFY(messages->requests.isEmpty());
        QVERIFY(!QFile::exists(t->LogPath()));
    }
};

QUELMIRA_TEST_MAIN(tst_ManejarError)
#include "tst_ManejarError.moc"
