// Long time texts drop the time zone that the locale's long pattern carries.

#include "platform/LongTime.h"

#include <QtTest>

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
};

// The system locale is read from the environment when first asked for.
int main(int argc, char** argv)
{
    qputenv("LC_ALL", "es_ES.UTF-8");
    QCoreApplication app(argc, argv);
    tst_LongTime test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_LongTime.moc"
