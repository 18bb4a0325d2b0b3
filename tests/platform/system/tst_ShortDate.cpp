#include "platform/system/Exception.h"
#include "platform/system/ShortDate.h"
#include "support/ChildUnderSetting.h"

#include <QCoreApplication>
#include <QProcess>
#include <QtTest>

#include <cstdio>

// The regional setting is read once per process, so each one is tried in a child process
// of this same program, started with that setting in its environment.
static const char* const kPrintVariable = "QUELMIRA_PRINT_SHORT_DATE";

class tst_ShortDate : public QObject {
    Q_OBJECT
private slots:
    void regionalSettings_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("expected");
        QTest::newRow("Spanish (Colombia), day first") << "es_CO.UTF-8" << "1/03/2023";
        QTest::newRow("Spanish (Spain), two-digit year widened") << "es_ES.UTF-8" << "1/3/2023";
        QTest::newRow("Swedish, year first") << "sv_SE.UTF-8" << "2023-03-01";
        QTest::newRow("English (US), month first") << "en_US.UTF-8" << "3/1/2023";
        QTest::newRow("no regional setting: the tool's own Spanish (Colombia)") << "C" << "1/03/2023";
        // Locales that write digits of their own, or direction marks between the parts:
        // the text is still written with ASCII digits, and without the marks.
        QTest::newRow("Arabic (Egypt): Arabic-Indic digits, right-to-left marks") << "ar_EG.UTF-8" << "1/3/2023";
        QTest::newRow("Arabic (Algeria): right-to-left marks") << "ar_DZ.UTF-8" << "1/3/2023";
        QTest::newRow("Persian: Persian digits, year first") << "fa_IR.UTF-8" << "2023/3/1";
        QTest::newRow("Bengali: Bengali digits, two-digit year widened") << "bn_BD.UTF-8" << "1/3/2023";
        QTest::newRow("Burmese: Myanmar digits") << "my_MM.UTF-8" << "01-03-2023";
    }
    void regionalSettings()
    {
        QFETCH(QString, setting);
        QFETCH(QString, expected);
        QProcessEnvironment variables;
        variables.insert(QString::fromLatin1(kPrintVariable), QStringLiteral("1"));
        const ChildRun child = RunUnderSetting(setting, variables);
        QVERIFY2(child.succeeded, qPrintable(child.standardError));
        const QStringList parts = child.standardOutput.trimmed().split(u'|');
        QCOMPARE(parts.value(0), expected);
        QCOMPARE(parts.value(1), QStringLiteral("2023-03-01"));
    }
    void quotedLiteral_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("quoted");
        QTest::newRow("empty") << "" << "''";
        QTest::newRow("inner quote doubled") << "O'B" << "'O''B'";
        QTest::newRow("blanks and case kept") << " fV " << "' fV '";
        QTest::newRow("statement break stays inside") << "x', '') ; delete from AJUSTE_CIERRE --"
                                                      << "'x'', '''') ; delete from AJUSTE_CIERRE --'";
    }
    void quotedLiteral()
    {
        QFETCH(QString, text);
        QFETCH(QString, quoted);
        QCOMPARE(QuotedStr(text), quoted);
    }
    void unreadableTextIsRefused()
    {
        QVERIFY_THROWS_EXCEPTION(Exception, StrToDate(QStringLiteral("31 de marzo")));
    }
    // A database date holds the years 1 to 9999: a year with a sign, year 0 and a year of
    // more digits are refused with the date conversion error, in whichever place the short
    // date puts the year.
    void yearOutsideTheDatabaseRangeIsRefused_data()
    {
        QTest::addColumn<QString>("year");
        QTest::addColumn<int>("read");  // 0: refused
        QTest::newRow("minus sign") << "-2026" << 0;
        QTest::newRow("minus sign, one digit") << "-1" << 0;
        QTest::newRow("minus sign, four digits") << "-0001" << 0;
        QTest::newRow("plus sign") << "+2026" << 0;
        QTest::newRow("year 0") << "0" << 0;
        QTest::newRow("year 0, four digits") << "0000" << 0;
        QTest::newRow("10000") << "10000" << 0;
        QTest::newRow("nine digits") << "123456789" << 0;
        QTest::newRow("twenty digits") << "99999999999999999999" << 0;
        QTest::newRow("first year") << "0001" << 1;
        QTest::newRow("last year") << "9999" << 9999;
        QTest::newRow("this century") << "2026" << 2026;
    }
    void yearOutsideTheDatabaseRangeIsRefused()
    {
        QFETCH(QString, year);
        QFETCH(int, read);
        // The short date of 1 March 2026 with its year written as the row says.
        QString text = DateToStr(QDate(2026, 3, 1));
        QCOMPARE(text.count(QStringLiteral("2026")), 1);
        text.replace(QStringLiteral("2026"), year);
        if (read != 0) {
            QCOMPARE(StrToDate(text), QDate(read, 3, 1));
            return;
        }
        try {
            const QDate date = StrToDate(text);
            QFAIL(qPrintable(QStringLiteral("'%1' was read as the year %2").arg(text).arg(date.year())));
        } catch (const Exception& e) {
            QCOMPARE(e.Message, QStringLiteral("'%1' is not a valid date").arg(text));
        }
    }
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsSet(kPrintVariable)) {
        const QString text = DateToStr(QDate(2023, 3, 1));
        std::printf("%s|%s\n", text.toUtf8().constData(), StrToDate(text).toString(Qt::ISODate).toUtf8().constData());
        return 0;
    }
    tst_ShortDate test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_ShortDate.moc"
