#pragma once

#include "platform/data/TFieldDef.h"
#include "platform/data/firebird/FbRef.h"

#include <firebird/Interface.h>

#include <QByteArray>
#include <QList>
#include <QVariant>
#include <QVector>
#include <functional>

class FbStatus;
class TRowStore;

// One message buffer of the Firebird client (a row of a result, or the parameters of a
// statement) laid out by its metadata, with the conversion of each value to and from
// QVariant (see TFieldDef.h for the types).
class FbMessage {
public:
    // Reads a blob whole (at most limit bytes when limit >= 0). Throws EDatabaseError.
    using BlobReader = std::function<QByteArray(const ISC_QUAD& id)>;
    // Writes a blob and returns its id. Throws EDatabaseError.
    using BlobWriter = std::function<ISC_QUAD(const QByteArray& bytes)>;

    // Lays the message out as metadata describes it (takes a reference of its own).
    // Returns false with the client's error in status.
    bool Describe(FbStatus& status, Firebird::IMessageMetadata* metadata);

    Firebird::IMessageMetadata* Metadata() const { return metadata_.Get(); }
    unsigned char* Buffer() { return reinterpret_cast<unsigned char*>(buffer_.data()); }
    int Count() const { return columns_.size(); }

    // The columns as field definitions.
    QList<TFieldDef> FieldDefs() const;
    // Reads every value of the buffer into row (resized to Count()).
    void ReadRow(QVector<QVariant>& row, const BlobReader& readBlob) const;
    // Appends the values of the buffer as one row of rows, laid out for FieldDefs(): the
    // same values as ReadRow gives, without passing through QVariant.
    void AppendRowTo(TRowStore& rows, const BlobReader& readBlob) const;
    // Writes value (described by def) into column i, converted to the column's type;
    // an invalid QVariant writes null. Throws EDatabaseError when it cannot be converted.
    void Write(int i, const QVariant& value, const TFieldDef& def, const BlobWriter& writeBlob);

    // The Firebird type that carries a value described by def (type, scale and length for
    // value), or false when def says nothing (ftUnknown): the server's type is kept then.
    static bool TypeFor(const TFieldDef& def, const QVariant& value, unsigned charSet,
                        unsigned& type, int& scale, unsigned& length);

    // True for the character sets whose text is UTF-8; all others are read and written as
    // Windows-1252.
    static bool IsUtf8(unsigned charSet);

private:
    struct Column {
        unsigned type = 0;
        int subType = 0;
        int scale = 0;
        unsigned length = 0;
        unsigned charSet = 0;
        unsigned offset = 0;
        unsigned nullOffset = 0;
        bool nullable = true;
        QString name;
    };

    // Hands each value of the buffer to sink, column by column (Null, Whole, Real, Date,
    // Time, Stamp, Text, Bytes or Flag, with the column's index and the value).
    template <typename Sink>
    void decode(Sink& sink, const BlobReader& readBlob) const;

    FbRef<Firebird::IMessageMetadata> metadata_;
    QVector<Column> columns_;
    QByteArray buffer_;
};
