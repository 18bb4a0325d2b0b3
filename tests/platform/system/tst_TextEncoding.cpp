/*
 * Checks the Windows-1252 conversions in TextEncoding both ways. All 256 byte values must survive
 * a round trip as one character each, the sample rows must convert in both directions, and a
 * character outside the code page must be written as a question mark.
 */
#include "platform/system/TextEncoding.h"

#include <QtTest>

class tst_TextEncoding : public QObject {
    Q_OBJECT
private slots:
    void everyByteRoundTrips()
    {
        QByteArray all;
        // Each byte value appears once, so the text must hold exactly one character per byte and
        // the return trip must lose none.
        for (int b = 0; b < 256; ++b)
            all.append(static_cast<char>(b));
        const QString text = TextEncoding::fromWindows1252(all);
        QCOMPARE(text.size(), 256);
        QCOMPARE(TextEncoding::toWindows1252(text), all);
    }
    void spanishText_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("accents") << QByteArray("Compa\xF1\xED" "a") << QStringLiteral("Compañía");
        QTest::newRow("euro") << QByteArray("\x80") << QStringLiteral("€");
        QTest::newRow("quotes") << QByteArray("\x93x\x94") << QStringLiteral("“x”");
    }
    void spanishText()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(TextEncoding::fromWindows1252(bytes), text);
        QCOMPARE(TextEncoding::toWindows1252(text), bytes);
    }
    void outsideCodePageBecomesQuestionMark()
    {
        QCOMPARE(TextEncoding::toWindows1252(QStringLiteral("a\u4e2db")), QByteArray("a?b"));
    }
};

QTEST_GUILESS_MAIN(tst_TextEncoding)
#include "tst_TextEncoding.moc"
