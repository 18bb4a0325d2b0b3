// Long time texts drop the time zone that the locale's long pattern carries, and are
// written with ASCII digits.

#include "platform/system/LongTime.h"
#include "support/ChildUnderSetting.h"

#include <QtTest>

#include <cstdio>

// Other regional settings are tried in a child process of this same program, started with
// that setting in its environment (the setting is read once per process).
static const char* const kPrintVariable = "QUELMIRA_PRINT_LONG_TIME";

class tst_LongTime : public QObject {
    Q_OBJECT

private slots:
    void timeZoneLeftOut_data()
    {
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QString>("text");
        // Spanish (Spain): the long pattern is "H:mm:ss (t)".
        QTest::newRow("afternoon") << QTime(14, 7, 9) << QStringLiteral("14:07:09");
        QTest::newRow("one-digit hour") << QTime(6, 44, 23, 280) << QStringLiteral("6:44:23");
        QTest::newRow("midnight") << QTime(0, 0) << QStringLiteral("0:00:00");
        QTest::newRow("invalid") << QTime() << QString();
    }
    void timeZoneLeftOut()
    {
        QFETCH(QTime, time);
        QFETCH(QString, text);
        QCOMPARE(QLocale::system().name(), QStringLiteral("es_ES"));
        QCOMPARE(TimeToStr(time), text);
    }

    // 14:05:06 in locales that write digits of their own: ASCII digits, the locale's own
    // afternoon word.
    void asciiDigitsInEveryLocale_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("text");
        QTest::newRow("Arabic (Egypt): Arabic-Indic digits") << "ar_EG.UTF-8" << QStringLiteral(u"2:05:06 \u0645");
        QTest::newRow("Persian: Persian digits") << "fa_IR.UTF-8" << QStringLiteral("14:05:06");
        QTest::newRow("Bengali: Bengali digits") << "bn_BD.UTF-8" << QStringLiteral("2:05:06 PM");
        QTest::newRow("Burmese: Myanmar digits") << "my_MM.UTF-8" << QStringLiteral("14:05:06");
    }
    void asciiDigitsInEveryLocale()
    {
        QFETCH(QString, setting);
        QFETCH(QString, text);
        QProcessEnvironment variables;
        variables.insert(QString::fromLatin1(kPrintVariable), QStringLiteral("1"));
        const ChildRun child = RunUnderSetting(setting, variables);
        QVERIFY2(child.succeeded, qPrintable(child.standardError));
        QCOMPARE(child.standardOutput.trimmed(), text);
    }
};

// The system locale is read from the environment when first asked for.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsSet(kPrintVariable)) {
        QCoreApplication app(argc, argv);
        std::printf("%s\n", TimeToStr(QTime(14, 5, 6)).toUtf8().constData());
        return 0;
    }
    qputenv("LC_ALL", "es_ES.UTF-8");
    QCoreApplication app(argc, argv);
    tst_LongTime test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_LongTime.moc"
