// The text of a status of the Firebird client, formatted by the client library itself from
// messages of chosen bytes: whole whatever its length, and decoded line by line; and what
// its error codes say of the connection.

#include "platform/data/firebird/FbClient.h"
#include "platform/data/firebird/FbStatus.h"

#include <QtTest>

class tst_FbStatus : public QObject {
    Q_OBJECT

private slots:
    void textIsWholeAndDecodedByLine_data()
    {
        QTest::addColumn<QList<QByteArray>>("messages");  // the texts of the status's errors
        QTest::addColumn<QString>("text");

        using Bytes = QList<QByteArray>;
        const QString enes = QString(511, QChar(0xF1));
        QTest::newRow("ASCII") << Bytes{"Connection lost"} << "Connection lost";
        QTest::newRow("UTF-8") << Bytes{"Contrase\xC3\xB1" "a"} << "Contraseña";
        QTest::newRow("Windows-1252") << Bytes{"Contrase\xF1" "a"} << "Contraseña";
        QTest::newRow("lines joined by CR LF, each read on its own")
            << Bytes{"Compa\xC3\xB1\xC3\xAD" "a", "Compa\xF1\xED" "a"} << "Compañía\r\n-Compañía";
        QTest::newRow("UTF-8 cut inside a two-byte letter")
            << Bytes{QByteArray(1022, 'x').replace("xx", "\xC3\xB1") + "\xC3", "next"} << enes + "\r\n-next";
        QTest::newRow("UTF-8 cut inside a three-byte sign") << Bytes{"\xE2\x82\xAC\xE2\x82\xAC\xE2\x82"} << "€€";
        QTest::newRow("Windows-1252 ending in an accented letter") << Bytes{"Ya se contabiliz\xF3"} << "Ya se contabilizó";
        QTest::newRow("Windows-1252 ending in a letter that leads UTF-8") << Bytes{"Bogot\xE1"} << "Bogotá";
        QTest::newRow("longer than 4 KB, a letter across the old limit")
            << Bytes{QByteArray(4095, 'a') + "\xC3\xB1" + QByteArray(6000, 'b'), "end"}
            << QString(4095, u'a') + QChar(0xF1) + QString(6000, u'b') + "\r\n-end";
    }
    void textIsWholeAndDecodedByLine()
    {
        QFETCH(QList<QByteArray>, messages);
        QFETCH(QString, text);

        FbClient& client = FbClient::Load(QStringLiteral("libfbclient.so.2"), QStringLiteral("fb_get_master_interface"));
        FbStatus status(client);
        // Each message as a "%s" error of the client's, whose text is its one argument.
        QVector<intptr_t> vector;
        for (const QByteArray& message : std::as_const(messages)) {
            vector << isc_arg_gds << isc_random << isc_arg_string << reinterpret_cast<intptr_t>(message.constData());
        }
        vector << isc_arg_end;
        status.Get()->setErrors(vector.constData());
        QVERIFY(status.Failed());
        QCOMPARE(status.Text(), text);
    }

    // A lost connection is told by the error codes the client and the server give, wherever
    // they stand in the status, never by the words of a message.
    void connectionLostIsReadFromTheCodes_data()
    {
        QTest::addColumn<QVector<intptr_t>>("errors");  // without the ending isc_arg_end
        QTest::addColumn<bool>("lost");
        static const char host[] = "127.0.0.1";
        static const char words[] = "Error reading data from the connection.";
        const auto text = [](const char* t) { return reinterpret_cast<intptr_t>(t); };
        using V = QVector<intptr_t>;
        QTest::newRow("reading failed, after the network error that names the host")
            << V{isc_arg_gds, isc_network_error, isc_arg_string, text(host), isc_arg_gds, isc_net_read_err} << true;
        QTest::newRow("writing failed") << V{isc_arg_gds, isc_net_write_err} << true;
        QTest::newRow("connection lost to the database") << V{isc_arg_gds, isc_lost_db_connection} << true;
        QTest::newRow("attachment killed on the server")
            << V{isc_arg_gds, isc_att_shutdown} << true;
        QTest::newRow("after a counted string")
            << V{isc_arg_gds, isc_random, isc_arg_cstring, 4, text(host), isc_arg_gds, isc_net_read_err} << true;
        QTest::newRow("a lock conflict, answered by the server")
            << V{isc_arg_gds, isc_lock_conflict, isc_arg_gds, isc_concurrent_transaction, isc_arg_number, 12} << false;
        QTest::newRow("cancelled") << V{isc_arg_gds, isc_cancelled} << false;
        QTest::newRow("the words without the code") << V{isc_arg_gds, isc_random, isc_arg_string, text(words)} << false;
    }
    void connectionLostIsReadFromTheCodes()
    {
        QFETCH(QVector<intptr_t>, errors);
        QFETCH(bool, lost);
        FbClient& client = FbClient::Load(QStringLiteral("libfbclient.so.2"), QStringLiteral("fb_get_master_interface"));
        FbStatus status(client);
        errors << isc_arg_end;
        status.Get()->setErrors(errors.constData());
        QVERIFY(status.Failed());
        QCOMPARE(status.ConnectionLost(), lost);
    }
};

QTEST_GUILESS_MAIN(tst_FbStatus)
#include "tst_FbStatus.moc"
