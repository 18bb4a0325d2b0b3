/*
 * Checks the text that PostingCommand::Text builds from a start date, an end date and a prefix,
 * under several regional settings. Each data row makes commandUnder run this same executable as a
 * child, with LC_ALL set to the row's locale and the three arguments packed into the
 * kChildArguments variable. main() sees that variable, prints the command on stdout and returns 0
 * without running any test. The parent then compares that output with the row's expected
 * statement.
 */
#include "posting/PostingCommand.h"

#include <QtTest>
#include <cstdio>

namespace {
// Set in the environment of a child run of this program: start date, end date and prefix
// separated by "|". The child prints the posting command under its own regional settings
// (the system locale is read once per process, from the environment).
const char kChildArguments[] = "QUELMIRA_POSTING_COMMAND_OF";
}

// The posting command: the two dates in the workstation's short date format, the prefix as
// typed, each as a quoted literal.
class tst_PostingCommand : public QObject {
    Q_OBJECT

    // The command that this program writes under locale, run as a child process.
    static QString commandUnder(const QString& locale, const QDate& start, const QDate& end, const QString& prefix)
    {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LC_ALL"), locale);
        // ISO dates never contain "|", so the child always finds the two dates at positions 0 and
        // 1 of its split.
        env.insert(QString::fromLatin1(kChildArguments),
                   start.toString(Qt::ISODate) + u'|' + end.toString(Qt::ISODate) + u'|' + prefix);
        child.setProcessEnvironment(env);
        // No arguments are passed, because only the environment variable selects the child path in
        // main().
        child.start(QCoreApplication::applicationFilePath(), QStringList());
        // A timeout or a nonzero exit returns "child failed: " plus the child's stderr, so the
        // QCOMPARE fails and shows why.
        if (!child.waitForFinished(30000) || child.exitCode() != 0)
            return QStringLiteral("child failed: ") + QString::fromUtf8(child.readAllStandardError());
        return QString::fromUtf8(child.readAllStandardOutput());
    }

private slots:
    void followsTheRegionalShortDateFormat_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("end");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("command");
        const QDate march1(2023, 3, 1), march31(2023, 3, 31);
        QTest::newRow("day first (Colombia)")
            << "es_CO.UTF-8" << march1 << march31 << "FV"
            << "select * from contado_pavonel_pref('1/03/2023', '31/03/2023', 'FV')";
        QTest::newRow("year first (Sweden)")
            << "sv_SE.UTF-8" << march1 << march31 << "FV"
            << "select * from contado_pavonel_pref('2023-03-01', '2023-03-31', 'FV')";
        QTest::newRow("month first, two-digit year widened")
            << "en_US.UTF-8" << march1 << march31 << "FV"
            << "select * from contado_pavonel_pref('3/1/2023', '3/31/2023', 'FV')";
        QTest::newRow("empty prefix") << "es_CO.UTF-8" << march1 << march31 << ""
                                      << "select * from contado_pavonel_pref('1/03/2023', '31/03/2023', '')";
        // Each quote in the prefix is doubled inside the literal, so "O'B" becomes 'O''B'.
        QTest::newRow("quote doubled") << "es_CO.UTF-8" << march1 << march31 << "O'B"
                                       << "select * from contado_pavonel_pref('1/03/2023', '31/03/2023', 'O''B')";
        QTest::newRow("blanks and case kept")
            << "es_CO.UTF-8" << march1 << march31 << " fV "
            << "select * from contado_pavonel_pref('1/03/2023', '31/03/2023', ' fV ')";
        // The dates are written in the order given; a start after the end is not swapped.
        QTest::newRow("start after end unchanged")
            << "es_CO.UTF-8" << march31 << march1 << "FV"
            << "select * from contado_pavonel_pref('31/03/2023', '1/03/2023', 'FV')";
        // The quote is doubled here too, so the delete and the comment marker stay inside the
        // string literal.
        QTest::newRow("a statement in the prefix stays a literal")
            << "es_CO.UTF-8" << march1 << march31 << "x'); delete from FACTURA_CONTADO; --"
            << "select * from contado_pavonel_pref('1/03/2023', '31/03/2023', "
               "'x''); delete from FACTURA_CONTADO; --')";
    }
    void followsTheRegionalShortDateFormat()
    {
        QFETCH(QString, locale);
        QFETCH(QDate, start);
        QFETCH(QDate, end);
        QFETCH(QString, prefix);
        QFETCH(QString, command);
        QCOMPARE(commandUnder(locale, start, end, prefix), command);
    }
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsSet(kChildArguments)) {
        // A prefix that itself holds "|" is split further; mid(2).join rebuilds it, so "A|B" gives
        // parts [start, end, "A", "B"] and the prefix "A|B". A missing part reads as an empty
        // string and gives an invalid QDate.
        const QStringList parts = qEnvironmentVariable(kChildArguments).split(u'|');
        const QString command = PostingCommand::Text(QDate::fromString(parts.value(0), Qt::ISODate),
                                                     QDate::fromString(parts.value(1), Qt::ISODate),
                                                     parts.mid(2).join(u'|'));
        // No newline is added, so the output can equal the expected statement exactly.
        std::fputs(command.toUtf8().constData(), stdout);
        return 0;
    }
    tst_PostingCommand test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_PostingCommand.moc"
