// The texts shown for handled database errors: the rules for a provider's failing row, for
// a client dataset's failing store, edit or delete, and for an error without a dataset.

#include "errors/ErrorTexts.h"
#include "platform/data/TDataSet.h"
#include "platform/data/TField.h"

#include <QtTest>

namespace {

// A dataset with two required columns, AJCI_ID and NOMBRE, and an optional one, AJCI_PORC,
// whose one row is being inserted with the values given.
class InsertingDataSet : public TDataSet {
public:
    // An invalid QVariant leaves that field unset, so it counts as a required field without a
    // value.
    InsertingDataSet(const QVariant& id, const QVariant& nombre)
    {
        Name = QStringLiteral("CAjuste");
        Open();
        Insert();
        if (id.isValid())
            FieldByName(QStringLiteral("AJCI_ID"))->SetValue(id);
        if (nombre.isValid())
            FieldByName(QStringLiteral("NOMBRE"))->SetValue(nombre);
    }

protected:
    TDataPacket OpenData() override
    {
        TDataPacket packet;
        // The fields keep this order: AJCI_ID, AJCI_PORC, NOMBRE. The last member of each entry is
        // true for the two required fields and false for AJCI_PORC.
        packet.FieldDefs = {
            {QStringLiteral("AJCI_ID"), TFieldType::ftInteger, 0, 0, true},
            {QStringLiteral("AJCI_PORC"), TFieldType::ftFMTBcd, 4, 15, false},
            {QStringLiteral("NOMBRE"), TFieldType::ftString, 20, 0, true},
        };
        return packet;
    }
};

const QString kPrimary = QStringLiteral("Ya existe el registro en la tabla Ajuste");
const QString kForeign =
    QStringLiteral("Está borrando o insertando un registro en la tabla Ajuste que tiene una relación con otra tabla.");

} // namespace

class tst_ErrorTexts : public QObject {
    Q_OBJECT

private slots:
    void applyError_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");

        const QString primary = QStringLiteral("SQL Server Error: violation of PRIMARY or UNIQUE KEY constraint "
                                               "\"PK_AJUSTE_CIERRE\" on table \"AJUSTE_CIERRE\"");
        const QString foreign = QStringLiteral("SQL Server Error: violation of FOREIGN KEY constraint \"FK_X\"");
        QTest::newRow("primary key") << primary << kPrimary;
        QTest::newRow("foreign key") << foreign << kForeign;
        // "SQL Server Error: " is 18 characters and "violation of PRIMARY" is 20, so the match
        // needs exactly those 20 characters starting at position 18. "violation of FOREIGN" is
        // also 20 characters long.
        QTest::newRow("exactly 38 characters") << QStringLiteral("SQL Server Error: violation of PRIMARY") << kPrimary;
        // At 35 characters the message is too short to hold the 20 characters after position 18,
        // so it is shown unchanged.
        QTest::newRow("cut short inside the words")
            << QStringLiteral("SQL Server Error: violation of PRIM") << QStringLiteral("SQL Server Error: violation of PRIM");
        QTest::newRow("any 18 characters before")
            << QStringLiteral("123456789012345678violation of FOREIGN") << kForeign;
        // A first line of the layer shifts the phrase past position 18, so the message is shown
        // unchanged.
        QTest::newRow("after a first line of the layer")
            << QStringLiteral("dbExpress Error: [0x0001]\r\n") + primary
            << QStringLiteral("dbExpress Error: [0x0001]\r\n") + primary;
        QTest::newRow("one position off")
            << QStringLiteral("SQL Server Error:  violation of PRIMARY")
            << QStringLiteral("SQL Server Error:  violation of PRIMARY");
        // The comparison is case-sensitive: "Violation" does not match.
        QTest::newRow("other case") << QStringLiteral("SQL Server Error: Violation of PRIMARY")
                                    << QStringLiteral("SQL Server Error: Violation of PRIMARY");
        // A message of only 18 characters has nothing at position 18, and it is returned as it
        // came.
        QTest::newRow("shorter than 19") << QStringLiteral("SQL Server Error: ") << QStringLiteral("SQL Server Error: ");
        QTest::newRow("row not found") << QStringLiteral("Record not found or changed by another user")
                                       << QStringLiteral("Record not found or changed by another user");
        QTest::newRow("empty") << QString() << QString();
    }
    void applyError()
    {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        // "Ajuste" is the table word placed into the translated texts.
        QCOMPARE(ErrorTexts::ApplyError(message, QStringLiteral("Ajuste")), shown);
    }

    void tableWord_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("word");
        // TableWord drops only the first character, whatever it is. "SQLQuery1" becomes
        // "QLQuery1", and a one-character or empty name gives an empty word.
        QTest::newRow("TAjuste") << QStringLiteral("TAjuste") << QStringLiteral("Ajuste");
        QTest::newRow("SQLQuery1") << QStringLiteral("SQLQuery1") << QStringLiteral("QLQuery1");
        QTest::newRow("QTarifas") << QStringLiteral("QTarifas") << QStringLiteral("Tarifas");
        QTest::newRow("one character") << QStringLiteral("T") << QString();
        QTest::newRow("empty") << QString() << QString();
    }
    void tableWord()
    {
        QFETCH(QString, name);
        QFETCH(QString, word);
        QCOMPARE(ErrorTexts::TableWord(name), word);
    }

    void clientDataSetError_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QVariant>("id");
        QTest::addColumn<QVariant>("nombre");
        QTest::addColumn<QString>("shown");

        const QVariant none;
        const QString required = QStringLiteral("Field 'AJCI_ID' must have a value");
        QTest::newRow("one required field empty")
            << required << none << QVariant(QStringLiteral("x")) << QStringLiteral("Los campos AJCI_ID,  son obligatorios.");
        QTest::newRow("every required field empty, in field order")
            << required << none << none << QStringLiteral("Los campos AJCI_ID, NOMBRE,  son obligatorios.");
        // The field named in the message is not used: with AJCI_ID set and NOMBRE empty, only
        // NOMBRE is listed.
        QTest::newRow("names the other field than the message")
            << required << QVariant(5) << none << QStringLiteral("Los campos NOMBRE,  son obligatorios.");
        // The three letters "Fie" are enough to choose this text. With no required field empty,
        // the list is empty and "Los campos  son obligatorios." remains.
        QTest::newRow("no required field empty")
            << QStringLiteral("Fie") << QVariant(5) << QVariant(QStringLiteral("x")) << QStringLiteral("Los campos  son obligatorios.");
        QTest::newRow("master record")
            << QStringLiteral("Cannot delete master record with details") << none << none
            << QStringLiteral("Error. Borre antes los detalles dependientes del registro.");
        // The first 30 characters of "Cannot delete master record with details" are enough to
        // match, while 29 are not.
        QTest::newRow("master record, 30 characters")
            << QStringLiteral("Cannot delete master record wi") << none << none
            << QStringLiteral("Error. Borre antes los detalles dependientes del registro.");
        QTest::newRow("master record, 29 characters")
            << QStringLiteral("Cannot delete master record w") << none << none << QStringLiteral("Cannot delete master record w");
        // The dataset has no index fields, so nothing follows "mismo ".
        QTest::newRow("key: no index fields")
            << QStringLiteral("key violation") << none << none << QStringLiteral("Ya existe un registro con el mismo ");
        // "Key" in upper case does not match, and the message is shown unchanged.
        QTest::newRow("Key in upper case") << QStringLiteral("Key violation") << none << none << QStringLiteral("Key violation");
        QTest::newRow("field in lower case")
            << QStringLiteral("field 'AJCI_ID' must have a value") << none << none << QStringLiteral("field 'AJCI_ID' must have a value");
        QTest::newRow("other message") << QStringLiteral("Invalid value") << none << none << QStringLiteral("Invalid value");
    }
    void clientDataSetError()
    {
        QFETCH(QString, message);
        QFETCH(QVariant, id);
        QFETCH(QVariant, nombre);
        QFETCH(QString, shown);
        // A fresh dataset is built for each row, holding that row's id and nombre values.
        InsertingDataSet dataSet(id, nombre);
        QCOMPARE(ErrorTexts::ClientDataSetError(message, dataSet), shown);
    }

    void unboundError_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");

        const QString prefix = QStringLiteral("Se presento el siguiente error: ");
        const QString login = QStringLiteral("dbExpress Error: [0x0015]: Connection failed\r\nSQL Server Error: Your user "
                                             "name and password are not defined. Ask your database administrator");
        // The login refusal is chosen even though the message also holds "Connection failed".
        QTest::newRow("login refused, before connection failed")
            << login << QStringLiteral("El nombre de Usuario o la clave son incorrectas.");
        // The path shown is the text between the quotes.
        QTest::newRow("file")
            << QStringLiteral("dbExpress Error: [0x0015]: Connection failed\r\nSQL Server Error: I/O error for file "
                              "\"/datos/01/orbelon.fdb\"")
            << QStringLiteral("No se encontró el archivo o la ruta /datos/01/orbelon.fdb");
        QTest::newRow("host beats connection failed")
            << QStringLiteral("dbExpress Error: [0x0015]: Connection failed\r\nSQL Server Error: Unable to complete "
                              "network request to host \"srv9\"")
            << QStringLiteral("No se encontró el equipo servidor con nombre srv9");
        // The host name is taken from the first quoted text in the message, even when it comes
        // before the phrase.
        QTest::newRow("quotes before the phrase name the host")
            << QStringLiteral("dbExpress \"a\" \"b\" Unable to complete network request")
            << QStringLiteral("No se encontró el equipo servidor con nombre a");
        // With one quote only, the name is empty and the text ends after "nombre ".
        QTest::newRow("one quote only")
            << QStringLiteral("dbExpress Unable to complete network request to \"srv9")
            << QStringLiteral("No se encontró el equipo servidor con nombre ");
        QTest::newRow("no quote") << QStringLiteral("dbExpress I/O error for file")
                                  << QStringLiteral("No se encontró el archivo o la ruta ");
        QTest::newRow("connection failed")
            << QStringLiteral("dbExpress Error: [0x0015]: Connection failed")
            << QStringLiteral("No se encontró el servidor Interbase/Firebird. Verifique Servidor en panel de control y "
                              "puerto TCP 3050.");
        // A dbExpress message matching no rule gets the generic prefix in front of the whole
        // message.
        QTest::newRow("other dbExpress error")
            << QStringLiteral("dbExpress Error: [0x0005]") << prefix + QStringLiteral("dbExpress Error: [0x0005]");
        // Without "dbExpress" spelled in that case, even "Connection failed" gets only the prefix
        // treatment.
        QTest::newRow("not from the layer")
            << QStringLiteral("SQL Server Error: Connection failed") << prefix + QStringLiteral("SQL Server Error: Connection failed");
        QTest::newRow("layer name in other case")
            << QStringLiteral("DbExpress Connection failed") << prefix + QStringLiteral("DbExpress Connection failed");
        // An empty message yields the prefix alone.
        QTest::newRow("empty") << QString() << prefix;
    }
    void unboundError()
    {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        QCOMPARE(ErrorTexts::UnboundError(message), shown);
    }
};

QTEST_GUILESS_MAIN(tst_ErrorTexts)
#include "tst_ErrorTexts.moc"
