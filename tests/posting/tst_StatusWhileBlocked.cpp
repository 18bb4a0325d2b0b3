// The status panel while the tool waits on the database: the real program on an X display,
// typed into with xdotool, with a login that a stalled connection holds up and a posting
// that waits on a row another transaction holds. While the program is blocked, this test
// reads the display's own picture of the panel's place (another process than the blocked
// one, as a screenshot would) and compares it with the panel as the program shows it once
// the wait has ended in an error and the window is painted again.

#include "support/ProgramOnDisplay.h"
#include "support/TestCompany.h"
#include "support/TestDatabase.h"
#include "support/TestInstallation.h"
#include "support/TestMain.h"
#include "support/XDisplay.h"

#include <QImage>
#include <QScreen>
#include <QTcpServer>
#include <QTcpSocket>
#include <memory>

namespace {
// Panel5's place in the window.
const QRect kStatusPanel(8, 66, 337, 41);

// A TCP port on loopback that takes connections and holds them without a byte either way:
// a database server that has stopped answering.
class StalledServer : public QTcpServer {
public:
    StalledServer() { listen(QHostAddress::LocalHost); }
    int Held() const { return int(held_.size()); }
    // Closes every connection held: the client meets a broken connection.
    void Drop()
    {
        for (QTcpSocket* socket : held_)
            socket->abort();
    }

protected:
    void incomingConnection(qintptr descriptor) override
    {
        auto* socket = new QTcpSocket(this);
        socket->setSocketDescriptor(descriptor);
        held_.append(socket);
    }

private:
    QList<QTcpSocket*> held_;
};
}

class tst_StatusWhileBlocked : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> db;
    QString server;  // the server entry under which db is company "001"
    std::unique_ptr<ProgramOnDisplay> program;

    static QString display() { return qEnvironmentVariable("DISPLAY"); }

    // Starts the program over installation with serverEntry first in its server list.
    void startProgram(TestInstallation& installation, const QString& serverEntry)
    {
        program = std::make_unique<ProgramOnDisplay>(display());
        QVERIFY2(program->Start(installation, serverEntry), qPrintable(program->Output()));
    }
    // What the display shows at the status panel's place of the program's window.
    QImage statusPanelOnScreen() const
    {
        const QString shell =
            Xdotool(display(), {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), program->Window()});
        QPoint origin;
        for (const QString& line : shell.split(u'\n')) {
            if (line.startsWith(QLatin1String("X=")))
                origin.setX(line.mid(2).toInt());
            if (line.startsWith(QLatin1String("Y=")))
                origin.setY(line.mid(2).toInt());
        }
        const QRect area = kStatusPanel.translated(origin);
        return QGuiApplication::primaryScreen()
            ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }
    // Closes the error display the program shows, as the user does with Enter, and waits
    // until the window is painted again.
    void dismissError()
    {
        const QString box = WaitForXWindow(display(), QStringLiteral("Ravelda Prefijo"), 30000);
        QVERIFY2(!box.isEmpty(), qPrintable(program->Output()));
        QVERIFY(!Xdotool(display(), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), box}).isNull());
        QVERIFY(program->Key(QStringLiteral("Return")));
        QTRY_VERIFY_WITH_TIMEOUT(Xdotool(display(), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                      QStringLiteral("--name"), QStringLiteral("^Ravelda Prefijo$")})
                                     .isNull(),
                                 10000);
        QTest::qWait(500);
    }
    // Esc ends the program, with exit code 0.
    void endProgram()
    {
        QVERIFY(!Xdotool(display(), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), program->Window()})
                     .isNull());
        QVERIFY(program->Key(QStringLiteral("Escape")));
        QVERIFY(program->WaitForEnd(15000));
        QString how;
        QVERIFY2(program->EndedCleanly(how), qPrintable(how));
    }

private slots:
    void initTestCase()
    {
        db = std::make_unique<TestDatabase>(TestDatabase::SchemaOnly);
        QVERIFY2(db->IsValid(), qPrintable(db->ErrorText()));
        server = ServerEntryFor(*db, QStringLiteral("001"));
        QVERIFY(!server.isEmpty());
    }
    void cleanup() { program.reset(); }
    void cleanupTestCase() { db.reset(); }

    // Leaving the company field connects through a server that has stopped answering.
    void connectingStatusShowsWhileTheLoginWaits()
    {
        StalledServer stalled;
        QVERIFY(stalled.isListening());
        TestInstallation installation;
        // "host/port:path": the company's database, reached through the stalled port.
        const QString path = server.mid(server.indexOf(u':') + 1);
        startProgram(installation, QStringLiteral("127.0.0.1/%1:%2").arg(stalled.serverPort()).arg(path));
        QVERIFY(program->TypeOrigin());
        const QImage before = statusPanelOnScreen();

        QVERIFY(program->Key(QStringLiteral("Return")));  // leaves the company field: connects
        QTRY_VERIFY_WITH_TIMEOUT(stalled.Held() > 0, 15000);
        QTest::qWait(500);
        QCOMPARE(program->Process().state(), QProcess::Running);
        const QImage whileWaiting = statusPanelOnScreen();

        // The connection breaks: the login is refused, and the panel stays.
        stalled.Drop();
        dismissError();
        const QImage panel = statusPanelOnScreen();
        QVERIFY2(panel != before, "the status panel is not shown after the refused login");
        QVERIFY2(whileWaiting == panel, "the status panel did not show while the login waited");
        endProgram();
    }

    // F2 posts the invoices of a prefix while another transaction holds one of them.
    void postingStatusShowsWhileThePostingWaits()
    {
        QVERIFY2(db->Run(QStringLiteral("insert into FACTURA_CONTADO (FACO_PREFIJO, FACO_NUMERO, FACO_FECHA, "
                                        "FACO_BASE_19, FACO_IVA_19) values ('EK', 1, current_date, 1000, 190);")),
                 qPrintable(db->ErrorText()));
        QProcess holder;
        QProcessEnvironment holderEnv = QProcessEnvironment::systemEnvironment();
        holderEnv.insert(QStringLiteral("ISC_USER"), TestDatabase::User());
        holderEnv.insert(QStringLiteral("ISC_PASSWORD"), TestDatabase::Password());
        holder.setProcessEnvironment(holderEnv);
        holder.setProcessChannelMode(QProcess::MergedChannels);
        holder.start(QStringLiteral("isql-fb"), {QStringLiteral("-q"), db->ConnectionString()});
        QVERIFY(holder.waitForStarted());
        holder.write("update FACTURA_CONTADO set FACO_BASE_0 = FACO_BASE_0 where FACO_PREFIJO = 'EK';\n"
                     "select 'HELD' from RDB$DATABASE;\n");
        QByteArray said;
        QTRY_VERIFY_WITH_TIMEOUT((said += holder.readAll()).contains("HELD"), 15000);

        TestInstallation installation;
        startProgram(installation, server);
        QVERIFY(program->LogIn(QStringLiteral("EK")));
        QTest::qWait(300);
        const QImage before = statusPanelOnScreen();

        QVERIFY(program->Key(QStringLiteral("F2")));
        // The posting statement runs, waiting on the held row.
        QTRY_VERIFY_WITH_TIMEOUT(db->Scalar(QStringLiteral("select count(*) from MON$STATEMENTS where MON$STATE = 1 "
                                                           "and MON$SQL_TEXT containing 'contado_pavonel_pref'"))
                                         .toInt()
                                     > 0,
                                 15000);
        QTest::qWait(500);
        QCOMPARE(program->Process().state(), QProcess::Running);
        const QImage whileWaiting = statusPanelOnScreen();

        // The holder's change is committed: the posting fails on the changed row, and the
        // panel stays.
        holder.write("commit;\nquit;\n");
        QVERIFY(holder.waitForFinished(15000));
        dismissError();
        const QImage panel = statusPanelOnScreen();
        QVERIFY2(panel != before, "the status panel is not shown after the failed posting");
        QVERIFY2(whileWaiting == panel, "the status panel did not show while the posting waited");
        endProgram();
    }
};

QUELMIRA_X11_TEST_MAIN(tst_StatusWhileBlocked)
#include "tst_StatusWhileBlocked.moc"
