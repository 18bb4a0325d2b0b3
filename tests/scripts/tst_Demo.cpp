// The demo as a user starts it: `bash scripts/demo.sh` over a data folder of the test's
// own, its tool on an X display of the test's own (Xvfb, no window manager), typed into
// with xdotool. The demo company database opens in the embedded engine, one program at a
// time: a second demo started while the first one runs says so and stops before it touches
// the database, and the first one goes on; once the first is closed a demo starts again.

#include "support/XDisplay.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

class tst_Demo : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void secondDemoSaysTheFirstRunsAndStops_data();
    void secondDemoSaysTheFirstRunsAndStops();

private:
    bool start(QProcess& demo) const;
    QString waitForWindow(QProcess& demo) const;
    // Focuses window, then runs xdotool with each of the commands in turn.
    bool send(const QString& window, const QList<QStringList>& commands) const;
    bool holdsDatabase(qint64 pid) const;
    static QString output(QProcess& demo);

    std::unique_ptr<XDisplay> display_;
    QTemporaryDir data_;
};

void tst_Demo::initTestCase()
{
    display_ = std::make_unique<XDisplay>();
    QVERIFY2(!display_->Name().isEmpty(), qPrintable(display_->Error()));
    QVERIFY(data_.isValid());
}

bool tst_Demo::start(QProcess& demo) const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), data_.path());
    env.insert(QStringLiteral("QUELMIRA_BUILD_DIR"), QStringLiteral(QUELMIRA_BINARY_DIR));
    env.insert(QStringLiteral("DISPLAY"), display_->Name());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    demo.setProcessEnvironment(env);
    demo.start(QStringLiteral("bash"), {QStringLiteral(QUELMIRA_SOURCE_DIR "/scripts/demo.sh")});
    return demo.waitForStarted();
}

// The demo's window once it shows, or an empty text when the demo ended first or the window
// did not come (the build the demo checks first may take a while).
QString tst_Demo::waitForWindow(QProcess& demo) const
{
    QDeadlineTimer deadline(120000);
    while (!deadline.hasExpired() && demo.state() != QProcess::NotRunning) {
        const QString window = WaitForXWindow(display_->Name(), QStringLiteral("Corvanda"), 2000);
        if (!window.isEmpty())
            return window;
    }
    return QString();
}

bool tst_Demo::send(const QString& window, const QList<QStringList>& commands) const
{
    if (Xdotool(display_->Name(), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), window}).isNull())
        return false;
    for (const QStringList& command : commands)
        if (Xdotool(display_->Name(), command.mid(0, 1) + QStringList{QStringLiteral("--delay"), QStringLiteral("30")}
                                          + command.mid(1))
                .isNull())
            return false;
    return true;
}

// Whether the process has the demo company database open, as a logged-in tool has.
bool tst_Demo::holdsDatabase(qint64 pid) const
{
    const QString database = QFileInfo(data_.filePath(QStringLiteral("quelmirapv-demo/servidor/datos/001/orbelon.fdb")))
                                 .canonicalFilePath();
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    for (const QFileInfo& fd : fds.entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot))
        if (!database.isEmpty() && fd.symLinkTarget() == database)
            return true;
    return false;
}

QString tst_Demo::output(QProcess& demo)
{
    return QString::fromUtf8(demo.readAllStandardError() + demo.readAllStandardOutput());
}

void tst_Demo::secondDemoSaysTheFirstRunsAndStops_data()
{
    QTest::addColumn<bool>("loggedIn");
    QTest::newRow("first demo at its login") << false;
    QTest::newRow("first demo logged in") << true;
}

void tst_Demo::secondDemoSaysTheFirstRunsAndStops()
{
    QFETCH(bool, loggedIn);

    QProcess first;
    QVERIFY(start(first));
    const QString window = waitForWindow(first);
    QVERIFY2(!window.isEmpty(), qPrintable(output(first)));
    if (loggedIn) {
        // As the README's first round: the server box shows the demo's folder; user SYSDBA,
        // any password, company 001, Enter connects.
        const QString enter = QStringLiteral("Return");
        QVERIFY(send(window, {{QStringLiteral("key"), enter},
                              {QStringLiteral("type"), QStringLiteral("SYSDBA")},
                              {QStringLiteral("key"), enter},
                              {QStringLiteral("type"), QStringLiteral("x")},
                              {QStringLiteral("key"), enter},
                              {QStringLiteral("type"), QStringLiteral("001")},
                              {QStringLiteral("key"), enter}}));
        QDeadlineTimer deadline(20000);
        while (!holdsDatabase(first.processId()) && !deadline.hasExpired())
            QTest::qWait(100);
        QVERIFY2(holdsDatabase(first.processId()), "the first demo did not log in to its company database");
    }

    QProcess second;
    QVERIFY(start(second));
    const bool ended = second.waitForFinished(120000);
    const QString said = output(second);
    if (!ended) {
        second.kill();
        second.waitForFinished();
    }
    QVERIFY2(ended, qPrintable(QStringLiteral("the second demo went on: ") + said));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 1);
    QVERIFY2(said.contains(QStringLiteral("a demo is already running")), qPrintable(said));
    QVERIFY2(!said.contains(QStringLiteral("I/O error")), qPrintable(said));

    // The first demo goes on as it was, and Esc closes it.
    QCOMPARE(first.state(), QProcess::Running);
    QCOMPARE(holdsDatabase(first.processId()), loggedIn);
    QVERIFY(send(window, {{QStringLiteral("key"), QStringLiteral("Escape")}}));
    QVERIFY2(first.waitForFinished(20000), qPrintable(output(first)));
    QCOMPARE(first.exitCode(), 0);

    // With the first one closed, the demo starts again.
    QProcess again;
    QVERIFY(start(again));
    const QString next = waitForWindow(again);
    QVERIFY2(!next.isEmpty(), qPrintable(output(again)));
    QVERIFY(send(next, {{QStringLiteral("key"), QStringLiteral("Escape")}}));
    QVERIFY2(again.waitForFinished(20000), qPrintable(output(again)));
    QCOMPARE(again.exitCode(), 0);
}

QTEST_GUILESS_MAIN(tst_Demo)
#include "tst_Demo.moc"
