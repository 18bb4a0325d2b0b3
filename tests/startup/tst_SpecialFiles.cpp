// Files of the installation that are named pipes or devices: the window treats them as files
// it cannot read and never waits on them. Each case runs in a child run of this program, so
// that a read that blocks shows as a child that does not finish rather than as a test that
// hangs.

#include "platform/data/ConnectionDefaults.h"
#include "platform/system/Exception.h"
#include "platform/ui/TComboBox.h"
#include "startup/Tfquelmira.h"
#include "support/MessageRecorder.h"
#include "support/TestInstallation.h"
#include "support/TestMain.h"

#include <QtTest>
#include <cstdio>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {
using Kind = TMessageDisplay::Kind;

// Set in the environment of a child run: what the child does with the window.
const char kChildAction[] = "QUELMIRA_SPECIAL_FILES_ACTION";

const QString kKeyMissing = QStringLiteral("No se encontró la Clave HKEY_LOCAL_MACHINE\\Software\\Talvik\\OrbelonERP2023\\Directorio");
const QString kNoLocationFile = QStringLiteral("No se encontró el archivo de conexión con la base de datos.");

QString kindName(Kind kind)
{
    switch (kind) {
    case Kind::Message: return QStringLiteral("message");
    case Kind::ErrorDisplay: return QStringLiteral("error display");
    case Kind::ErrorDialog: return QStringLiteral("error dialog");
    case Kind::Beep: return QStringLiteral("beep");
    case Kind::Confirmation: return QStringLiteral("confirmation");
    }
    return QString();
}

// The child: creates the window over the installation that XDG_CONFIG_DIRS names, then
// does action ("create": nothing more; "ubicaciondb": reads the database location file;
// "error": reports a database error, which the error log records; "defaults": reads the
// connection defaults). Prints one line per fact: the server box's entries, what
// ubicaciondb returned, the defaults, every message shown.
int runChild(const QByteArray& action)
{
    // A read without end (a device) fails here instead of taking the machine's memory.
    // AddressSanitizer reserves terabytes of address space for its shadow memory, so there
    // the limit is on the allocator instead (ASAN_OPTIONS, set below by the parent).
#ifndef __SANITIZE_ADDRESS__
    const rlimit memory{rlim_t(2) << 30, rlim_t(2) << 30};
    setrlimit(RLIMIT_AS, &memory);
#endif

    MessageRecorder messages;
    QStringList facts;
    {
        Tfquelmira window;
        for (int i = 0; i < window.Servidor->count(); ++i)
            facts.append(QStringLiteral("entry: ") + window.Servidor->itemText(i));
        if (action == "ubicaciondb") {
            facts.append(QStringLiteral("location: ") + window.ubicaciondb());
        } else if (action == "error") {
            Exception error(QStringLiteral("Fallo de prueba"));
            window.ENoManejada(&window, error);
        } else if (action == "defaults") {
            facts.append(QStringLiteral("defaults: ") + ConnectionDefaults::Database() + u'|'
                         + ConnectionDefaults::UserName() + u'|' + ConnectionDefaults::Password());
        }
    }
    for (const TMessageDisplay::Request& request : std::as_const(messages.requests))
        if (request.kind != Kind::Beep)
            facts.append(kindName(request.kind) + QStringLiteral(": ") + request.text);
    std::fputs(facts.join(u'\n').toUtf8().constData(), stdout);
    return 0;
}
}

class tst_SpecialFiles : public QObject {
    Q_OBJECT

    // Runs the child with action over the current installation; its facts, or why it failed.
    static QStringList childFacts(const QString& action)
    {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();  // XDG_CONFIG_DIRS included
        env.insert(QString::fromLatin1(kChildAction), action);
#ifdef __SANITIZE_ADDRESS__
        const QString asan = env.value(QStringLiteral("ASAN_OPTIONS"));
        env.insert(QStringLiteral("ASAN_OPTIONS"),
                   asan + (asan.isEmpty() ? "" : ":") + QStringLiteral("hard_rss_limit_mb=2048:max_allocation_size_mb=2048"));
#endif
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), QStringList());
        if (!child.waitForFinished(60000)) {
            child.kill();
            child.waitForFinished();
            return {QStringLiteral("the child did not finish: it waits on a file")};
        }
        if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
            return {QStringLiteral("the child failed: ") + QString::fromUtf8(child.readAllStandardError())};
        return QString::fromUtf8(child.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    }

private slots:
    void notRegularFilesCountAsUnreadable_data()
    {
        QTest::addColumn<QString>("file");    // "registry", "settings", or a file of the installation directory
        QTest::addColumn<QString>("kind");    // "pipe", or the device a link points to
        QTest::addColumn<QString>("action");
        QTest::addColumn<QStringList>("facts");

        QTest::newRow("server list is a named pipe")
            << "SERVIDORES.cfg" << "pipe" << "create" << QStringList();
        QTest::newRow("server list is a link to a device without end")
            << "SERVIDORES.cfg" << "/dev/zero" << "create" << QStringList();
        QTest::newRow("registry file is a named pipe")
            << "registry" << "pipe" << "create" << QStringList{"message: " + kKeyMissing};
        QTest::newRow("registry file is a link to a device without end")
            << "registry" << "/dev/zero" << "create" << QStringList{"message: " + kKeyMissing};
        QTest::newRow("connection defaults file is a named pipe")
            << "settings" << "pipe" << "defaults" << QStringList{"entry: S1", "defaults: /datos/orbelon.fdb|sysdba|"};
        QTest::newRow("database location file is a named pipe")
            << "conexion.cfg" << "pipe" << "ubicaciondb"
            << QStringList{"entry: S1", "location: ", "message: " + kNoLocationFile};
        QTest::newRow("error log is a named pipe")
            << "ERRORES.TXT" << "pipe" << "error"
            << QStringList{"entry: S1", "error dialog: Se presento el siguiente error: Fallo de prueba"};
        QTest::newRow("error log is a link to a device")
            << "ERRORES.TXT" << "/dev/null" << "error"
            << QStringList{"entry: S1", "error dialog: Se presento el siguiente error: Fallo de prueba"};
    }
    void notRegularFilesCountAsUnreadable()
    {
        QFETCH(QString, file);
        QFETCH(QString, kind);
        QFETCH(QString, action);
        QFETCH(QStringList, facts);

        TestInstallation installation;
        if (file != QLatin1String("SERVIDORES.cfg"))
            installation.WriteFile(QStringLiteral("SERVIDORES.cfg"), "S1\r\n");
        QString path = installation.Directory() + u'/' + file;
        if (file == QLatin1String("registry")) {
            path = installation.RegistryPath();
            installation.RemoveRegistry();
        } else if (file == QLatin1String("settings")) {
            path = QFileInfo(installation.RegistryPath()).dir().filePath(QStringLiteral("quelmirapv.ini"));
        }
        if (kind == QLatin1String("pipe"))
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else
            QVERIFY(QFile::link(kind, path));

        QCOMPARE(childFacts(action), facts);
        // Nothing was put in the file's place.
        QVERIFY(QFileInfo(path).isSymLink() || !QFileInfo(path).isFile());
    }
};

QUELMIRA_TEST_MAIN_WITH_CHILD(tst_SpecialFiles, kChildAction, runChild)

#include "tst_SpecialFiles.moc"
