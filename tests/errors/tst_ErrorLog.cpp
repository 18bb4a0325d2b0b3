// The error log file: the bytes of an entry, creating and growing the file, and losing an
// entry silently when the file cannot be written.

#include "errors/ErrorLog.h"
#include "platform/system/LongTime.h"
#include "platform/system/ShortDate.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Returns the text "<missing>" when the file cannot be opened, so a comparison against expected
// bytes fails by showing that text rather than an empty array.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // QVERIFY inside a void helper returns only from the helper. A failed open is still recorded,
    // but the calling test goes on without the file it expected.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// The date and time fields that an entry written between before and after can hold.
bool stampedBetween(const QByteArray& entry, const QDateTime& before, const QDateTime& after)
{
    // Both the moment before and the moment after the write are tried, so an entry written just as
    // the day changes still matches one of them. Only the date and its comma are compared, since
    // the time will differ.
    for (const QDateTime& moment : {before, after}) {
        const QByteArray stamp = (DateToStr(moment.date()) + u',').toLatin1();
        if (entry.startsWith(stamp))
            return true;
    }
    return false;
}

} // namespace

class tst_ErrorLog : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    QString path;

private slots:
    void init()
    {
        // init runs before every test function and every data row. The QTemporaryDir lives as long
        // as the test object, so the file is removed here to start each case with no log.
        path = dir.filePath(QStringLiteral("ERRORES.TXT"));
        QFile::remove(path);
    }

    void entry_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("message");
        // tail is everything after the time: a comma, the user, a comma, the message and CRLF.
        QTest::addColumn<QByteArray>("tail");

        QTest::newRow("plain") << QStringLiteral("ana") << QStringLiteral("Field 'AJCI_ID' must have a value")
                               << QByteArray(",ana,Field 'AJCI_ID' must have a value\r\n");
        QTest::newRow("empty user name: two commas") << QString() << QStringLiteral("x") << QByteArray(",,x\r\n");
        // Commas in the user name or message are written unescaped, so an entry cannot be split
        // back into its fields by commas.
        QTest::newRow("commas kept") << QStringLiteral("a,b") << QStringLiteral("c, d") << QByteArray(",a,b,c, d\r\n");
        // A CRLF inside the message is kept as it stands, and the entry's own CRLF follows it.
        QTest::newRow("line break kept")
            << QStringLiteral("u") << QStringLiteral("dbExpress Error: [0x0015]\r\nSQL Server Error: no")
            << QByteArray(",u,dbExpress Error: [0x0015]\r\nSQL Server Error: no\r\n");
        // The literal is split after each escape because the next letter ('e', 'a') is a hex digit
        // and would otherwise extend the \x escape. In Windows-1252, ú is 0xFA, ñ is 0xF1, í is
        // 0xED and € is 0x80.
        QTest::newRow("Windows-1252") << QStringLiteral("Núñez") << QStringLiteral("Compañía €")
                                      << QByteArray(",N\xFA\xF1" "ez,Compa\xF1\xED" "a \x80\r\n");
        QTest::newRow("empty message") << QStringLiteral("u") << QString() << QByteArray(",u,\r\n");
    }
    void entry()
    {
        QFETCH(QString, user);
        QFETCH(QString, message);
        QFETCH(QByteArray, tail);
        // A fixed moment, turned into text by the same DateToStr and TimeToStr, keeps the expected
        // stamp independent of the date and time format in use.
        const QDateTime moment(QDate(2023, 3, 5), QTime(14, 7, 9));
        const QByteArray stamp = (DateToStr(moment.date()) + u',' + TimeToStr(moment.time())).toLatin1();
        QCOMPARE(ErrorLog::Entry(moment, user, message), stamp + tail);
    }

    void missingFileIsCreatedWithOneEntry()
    {
        const QDateTime before = QDateTime::currentDateTime();
        ErrorLog::Append(path, QStringLiteral("ana"), QStringLiteral("boom"));
        const QByteArray bytes = readAll(path);
        QVERIFY2(stampedBetween(bytes, before, QDateTime::currentDateTime()), bytes.constData());
        QVERIFY(bytes.endsWith(",ana,boom\r\n"));
        // A created file holds the new entry alone: exactly one line end and no header.
        QCOMPARE(bytes.count("\r\n"), 1);
    }

    void existingFileGrowsAtItsEnd()
    {
        // A file without a final line end is continued as it stands.
        writeAll(path, "earlier entry\r\nno line end");
        ErrorLog::Append(path, QStringLiteral("u"), QStringLiteral("one"));
        ErrorLog::Append(path, QStringLiteral("u"), QStringLiteral("two"));
        // Splitting on '\n' gives four parts: "earlier entry\r", the unterminated line continued
        // by ",u,one\r", the "two" entry, and an empty part after the final '\n'.
        const QList<QByteArray> lines = readAll(path).split('\n');
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines.at(0), QByteArray("earlier entry\r"));
        // The first appended entry starts on the same line as "no line end", so Append adds no
        // line end before writing.
        QVERIFY(lines.at(1).startsWith("no line end"));
        QVERIFY(lines.at(1).endsWith(",u,one\r"));
        QVERIFY(lines.at(2).endsWith(",u,two\r"));
        QCOMPARE(lines.at(3), QByteArray());
    }

    void unwritableLogLosesTheEntrySilently_data()
    {
        QTest::addColumn<QString>("where");
        QTest::newRow("missing directory") << QStringLiteral("missing/ERRORES.TXT");
        // mkpath below creates a directory at the exact path the log would take.
        QTest::newRow("a directory of that name") << QStringLiteral("taken/ERRORES.TXT");
    }
    void unwritableLogLosesTheEntrySilently()
    {
        QFETCH(QString, where);
        // Runs for both rows. mkpath also returns true when the path already exists.
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("taken/ERRORES.TXT")));
        const QString target = dir.filePath(where);
        ErrorLog::Append(target, QStringLiteral("u"), QStringLiteral("lost"));
        // Reaching this line means Append raised nothing. In both rows no regular file exists at
        // the target.
        QVERIFY(!QFileInfo(target).isFile());
    }
};

QTEST_GUILESS_MAIN(tst_ErrorLog)
#include "tst_ErrorLog.moc"
