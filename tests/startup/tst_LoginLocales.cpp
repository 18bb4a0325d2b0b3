// A login with letters outside ASCII, in the password or in the server entry's folder (the
// server list being Windows-1252), works under any locale: the program runs as a child
// process under "C", under a Spanish ISO-8859-1 locale and under a Spanish UTF-8 locale,
// and the user types the login and leaves the company field.

#include "platform/data/TSQLConnection.h"
#include "platform/data/TSQLQuery.h"
#include "platform/system/TextEncoding.h"
#include "platform/ui/TEdit.h"
#include "startup/Tfquelmira.h"
#include "support/MessageRecorder.h"
#include "support/ShowActive.h"
#include "support/TestDatabase.h"
#include "support/TestInstallation.h"
#include "support/TestMain.h"

#include <QtTest>
#include <cstdio>
#include <langinfo.h>
#include <memory>

namespace {
using Kind = TMessageDisplay::Kind;

// Set in the environment of a child run: the user name and the password to type,
// separated by a line feed. The installation is the one XDG_CONFIG_DIRS names.
const char kChildLogin[] = "QUELMIRA_LOGIN_LOCALES_LOGIN";

// Types text into widget a character at a time, as a keyboard does; a letter outside ASCII
// comes as the text of a key press, as a keyboard layout gives it.
void typeText(QWidget* widget, const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x80) {
            QTest::keyClick(widget, c.toLatin1());
        } else {
            QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
}

// The child: the window opens, the user types user name, password and company 001 and
// presses Enter in the company field. Prints the locale's character set, then either the
// user the server logged in or the errors shown.
int runChild(const QByteArray& login)
{
    const QList<QByteArray> parts = login.split('\n');
    MessageRecorder messages;
    Tfquelmira window;
    QStringList facts{QStringLiteral("character set: ") + QString::fromLatin1(nl_langinfo(CODESET))};
    if (!ShowActive(&window)) {
        facts.append(QStringLiteral("the window did not become active"));
    } else {
        window.Tusua->setFocus();
        typeText(window.Tusua, QString::fromUtf8(parts.value(0)));
        window.TClave->setFocus();
        typeText(window.TClave, QString::fromUtf8(parts.value(1)));
        window.Cia->setFocus();
        typeText(window.Cia, QStringLiteral("001"));
        QTest::keyClick(window.Cia, Qt::Key_Return);
        if (window.Orbelon->Connected()) {
            TSQLQuery query;
            query.SQLConnection = window.Orbelon;
            query.SQL = QStringLiteral("select current_user from rdb$database");
            query.Open();
            facts.append(QStringLiteral("logged in as ") + query.Row().at(0).toString().trimmed().toLower());
        }
        for (const QString& error : messages.texts(Kind::ErrorDisplay))
            facts.append(QStringLiteral("error: ") + error);
        if (window.TClave->text() != QString::fromUtf8(parts.value(1)))
            facts.append(QStringLiteral("the password field holds ") + window.TClave->text());
    }
    std::fputs(facts.join(u'\n').toUtf8().constData(), stdout);
    return 0;
}
}

class tst_LoginLocales : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> db;
    QTemporaryDir locales;  // LOCPATH of the children: the locales made for this test

    // Makes the folder server (below the database's folder) hold company 001 as a link to
    // the test database; its server entry, "host:/.../server".
    QString serverEntry(const QString& server) const
    {
        const QString folder = db->Folder() + u'/' + server;
        const QString link = folder + QStringLiteral("/datos/001/orbelon.fdb");
        const QString file = db->ConnectionString().mid(TestDatabase::Host().size() + 1);
        if (!QDir().mkpath(folder + QStringLiteral("/datos/001")) || !(QFile::exists(link) || QFile::link(file, link)))
            return QString();
        return TestDatabase::Host() + u':' + folder;
    }

private slots:
    void initTestCase()
    {
        db = std::make_unique<TestDatabase>(TestDatabase::SchemaOnly);
        QVERIFY2(db->IsValid(), qPrintable(db->ErrorText()));
        QVERIFY2(!qgetenv("QUELMIRA_TEST_FB_INTL_USER").isEmpty() && !qgetenv("QUELMIRA_TEST_FB_INTL_PASSWORD").isEmpty(),
                 "QUELMIRA_TEST_FB_INTL_USER and _PASSWORD must name the login whose password holds a letter "
                 "outside ASCII (eval \"$(bash scripts/firebird-server.sh)\")");
        QVERIFY(QString::fromUtf8(qgetenv("QUELMIRA_TEST_FB_INTL_PASSWORD")).contains(QChar(0xF1)));
        // The Spanish locales, made from the system's locale sources (Debian package
        // "locales") into a folder of this test's own.
        QVERIFY(locales.isValid());
        for (const char* charset : {"ISO-8859-1", "UTF-8"}) {
            QProcess localedef;
            localedef.setProcessChannelMode(QProcess::MergedChannels);
            localedef.start(QStringLiteral("localedef"),
                            {QStringLiteral("-i"), QStringLiteral("es_CO"), QStringLiteral("-f"), QString::fromLatin1(charset),
                             locales.filePath(QStringLiteral("es_CO.") + QString::fromLatin1(charset))});
            QVERIFY2(localedef.waitForFinished(60000) && localedef.exitStatus() == QProcess::NormalExit
                         && localedef.exitCode() == 0,
                     qPrintable(QStringLiteral("localedef (Debian package \"locales\") failed: ") + localedef.errorString()
                                + u' ' + QString::fromLocal8Bit(localedef.readAll())));
        }
    }
    void cleanupTestCase() { db.reset(); }

    void loginWorksUnderAnyLocale_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("charset");  // what the child's locale names its character set
        QTest::addColumn<bool>("intlPassword");  // the login whose password holds "ñ"
        QTest::addColumn<QString>("server");   // the server folder
        // A folder name of the Windows code page, with letters that ISO-8859-1 has and a dash
        // that it lacks.
        const QString spanish = QStringLiteral("compa\u00f1\u00eda\u20132026");

        const struct {
            const char* name;
            const char* charset;
        } locales[] = {{"C", "ANSI_X3.4-1968"}, {"es_CO.ISO-8859-1", "ISO-8859-1"}, {"es_CO.UTF-8", "UTF-8"}};
        for (const auto& l : locales) {
            QTest::addRow("%s, password with a letter outside ASCII", l.name)
                << l.name << l.charset << true << QStringLiteral("servidor");
            QTest::addRow("%s, server folder with letters outside ASCII", l.name)
                << l.name << l.charset << false << spanish;
            QTest::addRow("%s, both", l.name) << l.name << l.charset << true << spanish;
        }
    }
    void loginWorksUnderAnyLocale()
    {
        QFETCH(QString, locale);
        QFETCH(QString, charset);
        QFETCH(bool, intlPassword);
        QFETCH(QString, server);

        const QString entry = serverEntry(server);
        QVERIFY(!entry.isEmpty());
        TestInstallation installation;
        installation.WriteFile(QStringLiteral("SERVIDORES.cfg"), TextEncoding::toWindows1252(entry + QStringLiteral("\r\n")));
        const QByteArray user = intlPassword ? qgetenv("QUELMIRA_TEST_FB_INTL_USER") : TestDatabase::User().toUtf8();
        const QByteArray password = intlPassword ? qgetenv("QUELMIRA_TEST_FB_INTL_PASSWORD") : TestDatabase::Password().toUtf8();

        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();  // XDG_CONFIG_DIRS included
        env.insert(QStringLiteral("LOCPATH"), locales.path());
        env.insert(QStringLiteral("LC_ALL"), locale);
        env.insert(QString::fromLatin1(kChildLogin), QString::fromUtf8(user + '\n' + password));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), QStringList());
        QVERIFY(child.waitForFinished(60000));
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, child.readAllStandardError().constData());
        const QStringList facts = QString::fromUtf8(child.readAllStandardOutput()).split(u'\n');
        QCOMPARE(facts, QStringList({QStringLiteral("character set: ") + charset,
                                     QStringLiteral("logged in as ") + QString::fromUtf8(user).toLower()}));
    }
};

QUELMIRA_TEST_MAIN_WITH_CHILD(tst_LoginLocales, kChildLogin, runChild)

#include "tst_LoginLocales.moc"
