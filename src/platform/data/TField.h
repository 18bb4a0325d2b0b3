#pragma once

#include "platform/data/TFieldType.h"
#include "platform/system/Currency.h"
#include "platform/system/TComponent.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

class TDataSet;

// One column of a dataset, read and written on the dataset's current row.
//
// A field component is created by its owner (a form) and joined to its dataset with
// SetDataSet; the owner, not the dataset, owns it. A dataset without field components
// makes its own fields from the columns it receives when it opens.
//
// Values are held in the form TFieldDef.h describes (for ftFMTBcd a qint64 count of
// 10^-Size units). Reading a field of a closed dataset, or of an open one without rows,
// gives null. Writing needs the dataset in edit or insert state.
class TField : public TComponent {
public:
    ~TField() override;

    QString FieldName;
    // The caption of the field; DisplayName() falls back to FieldName while it is empty.
    QString DisplayLabel;
    // A required field must have a value before its row is stored.
    bool Required = false;
    bool ReadOnly = false;
    // ftString: length in characters; ftFMTBcd: number of decimals; 0 otherwise.
    int Size = 0;

    QString DisplayName() const;
    TFieldType DataType() const { return dataType_; }

    // Whether the field belongs to the index by which its dataset is ordered: never, since
    // datasets here keep their rows in the order read and inserted.
    bool IsIndexField() const { return false; }

    TDataSet* DataSet() const { return dataSet_; }
    // Joins the field to a dataset (appended to its fields) or, with nullptr, takes it
    // out. Throws EDatabaseError "Cannot perform this operation on an open dataset" while
    // the old or the new dataset is open.
    void SetDataSet(TDataSet* dataSet);
    // Position among the dataset's fields (0-based), -1 without a dataset.
    int Index() const;

    bool IsNull() const;
    // The value as held (see above); null is an invalid QVariant.
    QVariant Value() const;
    // Writes a value given in any form that converts to the field's type: for numeric
    // fields int, qint64, double, Currency or text; for date fields QDate, QDateTime or a
    // short date text. An invalid QVariant clears the field. Throws EDatabaseError when the
    // dataset is not in edit or insert state, the field is read-only, or the value does not
    // convert ("'%s' is not a valid value for field '%s'"); Exception "'%s' is not a valid
    // date" for a bad date text.
    void SetValue(const QVariant& value);
    void Clear() { SetValue(QVariant()); }

    // Readers: null reads as empty text, 0, or an invalid date-time. A value that cannot be
    // read as the asked type throws EDatabaseError "Cannot access field '%s' as type %s".
    QString AsString() const;
    int AsInteger() const;
    double AsFloat() const;
    // Four decimals; a value with more decimals is rounded to the nearest ten-thousandth
    // (halves away from zero).
    Currency AsCurrency() const;
    // A date field gives the date at midnight.
    QDateTime AsDateTime() const;

    void SetAsString(const QString& text);
    void SetAsInteger(int value) { SetValue(value); }
    void SetAsFloat(double value) { SetValue(value); }
    void SetAsCurrency(Currency value) { SetValue(QVariant::fromValue(value)); }
    // A date field keeps the date only.
    void SetAsDateTime(const QDateTime& value) { SetValue(value); }

    // The text of a value held in this field's form (as AsString gives it).
    QString TextOf(const QVariant& held) const;
    // The value converted to this field's form; throws as SetValue does.
    QVariant Converted(const QVariant& value) const;
    // Whether a held value equals a value given in any form SetValue accepts, exactly
    // (a number with more decimals than the field keeps never matches).
    bool Matches(const QVariant& held, const QVariant& value) const;

protected:
    TField(TComponent* owner, TFieldType dataType);

private:
    friend class TDataSet;
    [[noreturn]] void conversionError(const QVariant& value) const;
    [[noreturn]] void accessError(const char* typeName) const;

    TFieldType dataType_;
    TDataSet* dataSet_ = nullptr;
    int column_ = -1;  // column of the dataset's rows this field reads, while open
};
