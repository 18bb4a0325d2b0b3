/*
 * Turns server and data set error messages into Spanish texts for the user by matching fixed
 * English fragments, at a fixed offset, as a prefix or anywhere in the message. A message that
 * matches nothing comes back unchanged or, in UnboundError, after a fixed lead-in.
 * ClientDataSetError lists field names read from the data set, and UnboundError uses QuotedName to
 * cut out the first double-quoted part.
 */
#include "errors/ErrorTexts.h"

#include "platform/data/TDataSet.h"
#include "platform/data/TField.h"

QString ErrorTexts::IgnoredMessage()
{
    return QStringLiteral("Connection Closed Gracefully.");
}

QString ErrorTexts::ApplyError(const QString& message, const QString& tableWord)
{
    // Takes the 20 characters from offset 18; a message shorter than 38 characters yields a
    // shorter text that matches neither fragment, so it is returned as it came.
    const QString serverText = message.mid(18, 20);
    if (serverText == QLatin1String("violation of PRIMARY"))
        return QStringLiteral("Ya existe el registro en la tabla ") + tableWord;
    if (serverText == QLatin1String("violation of FOREIGN"))
        return QStringLiteral("Está borrando o insertando un registro en la tabla ") + tableWord
               + QStringLiteral(" que tiene una relación con otra tabla.");
    return message;
}

QString ErrorTexts::TableWord(const QString& dataSetName)
{
    // Drops the first character of the data set's name; an empty or one-character name gives an
    // empty word.
    return dataSetName.mid(1);
}

QString ErrorTexts::ClientDataSetError(const QString& message, const TDataSet& dataSet)
{
    if (message.left(30) == QLatin1String("Cannot delete master record wi"))
        return QStringLiteral("Error. Borre antes los detalles dependientes del registro.");
    if (message.startsWith(QLatin1String("Fie"))) {
        // Every required field still empty, whichever one the message names; each name
        // keeps its ", ", the last one too.
        QString names;
        // With required fields A and B both null the text is "Los campos A, B,  son obligatorios."
        // with two spaces before "son".
        for (int i = 0; i < dataSet.FieldCount(); ++i) {
            const TField* field = dataSet.Fields(i);
            if (field->Required && field->IsNull())
                names += field->FieldName + QStringLiteral(", ");
        }
        return QStringLiteral("Los campos ") + names + QStringLiteral(" son obligatorios.");
    }
    if (message.startsWith(QLatin1String("key"))) {
        QString names;
        for (int i = 0; i < dataSet.FieldCount(); ++i) {
            const TField* field = dataSet.Fields(i);
            // Each index field name is followed by a space, so the text always ends in a space,
            // even when no field is an index field.
            if (field->IsIndexField())
                names += field->FieldName + u' ';
        }
        return QStringLiteral("Ya existe un registro con el mismo ") + names;
    }
    return message;
}

QString ErrorTexts::UnboundError(const QString& message)
{
    const QString unknown = QStringLiteral("Se presento el siguiente error: ") + message;
    if (!message.startsWith(QLatin1String("dbExpress")))
        return unknown;
    // The checks run in order and the first match wins, so a message holding both "I/O error for
    // file" and "Connection failed" gets the file text.
    if (message.contains(QLatin1String("Your user name and password are not defined")))
        return QStringLiteral("El nombre de Usuario o la clave son incorrectas.");
    if (message.contains(QLatin1String("I/O error for file")))
        return QStringLiteral("No se encontró el archivo o la ruta ") + QuotedName(message);
    if (message.contains(QLatin1String("Unable to complete network request")))
        return QStringLiteral("No se encontró el equipo servidor con nombre ") + QuotedName(message);
    if (message.contains(QLatin1String("Connection failed")))
        return QStringLiteral("No se encontró el servidor Interbase/Firebird. Verifique Servidor en panel de control "
                              "y puerto TCP 3050.");
    return unknown;
}

QString ErrorTexts::QuotedName(const QString& message)
{
    // For the message `I/O error for file "C:\x.fdb"` this gives C:\x.fdb; without two quotes it
    // gives an empty name.
    const int first = message.indexOf(u'"');
    if (first < 0)
        return QString();
    const int second = message.indexOf(u'"', first + 1);
    if (second < 0)
        return QString();
    return message.mid(first + 1, second - first - 1);
}
