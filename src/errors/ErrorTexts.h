#pragma once

#include <QString>

class TDataSet;

// The Spanish texts shown for the database errors that the window handles. Each rule
// looks at the error's message as it came (positions from 1, exact, case-sensitive) and
// keeps the message itself when nothing matches.
class ErrorTexts {
public:
    // The one message that is neither logged nor shown.
    static QString IgnoredMessage();

    // A row that a provider could not write. tableWord names the table for the user (see
    // TableWord). Characters 19 to 38 of the message, where the server's own text begins
    // after "SQL Server Error: ", decide: "violation of PRIMARY" or "violation of FOREIGN".
    static QString ApplyError(const QString& message, const QString& tableWord);
    // The word that names a provider's table: the name of the provider's dataset without
    // its first character (TAjuste gives Ajuste); empty for a shorter name.
    static QString TableWord(const QString& dataSetName);

    // A row that a client dataset could not store, edit or delete. Reads the dataset's
    // fields on its current row: "Field ..." lists every required field without a value,
    // "key ..." every field of the dataset's index.
    static QString ClientDataSetError(const QString& message, const TDataSet& dataSet);

    // An error that comes without a dataset: known messages of the database layer
    // ("dbExpress ...") get their Spanish text, everything else is shown after
    // "Se presento el siguiente error: ".
    static QString UnboundError(const QString& message);
    // The text between the first two double quotes of message; empty when it holds fewer.
    static QString QuotedName(const QString& message);
};
