/*
 * Holds a result as records over two stores: read_ keeps rows as fetched or as last saved, and
 * changed_ keeps the values posted for edited or inserted rows. Each TRecord names its place in
 * each store, its update status and the order of its first change. shown_ holds the indexes of the
 * records the filter lets through, and a record's place there gives RecNo; pending_ holds those
 * awaiting a save; cur_ is a record index, not a shown position. Subclasses feed rows through
 * OpenData, FetchNextPacket, FetchAllRows and AppendRows. PendingChanges and SettleChanges hand
 * changes out and take back the save's result, and changes reach the attached sources through
 * notify and notifyRows.
 */
#include "platform/data/TDataSet.h"

#include "platform/data/EDatabaseError.h"
#include "platform/data/TBlobField.h"
#include "platform/data/TBooleanField.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TDateField.h"
#include "platform/data/TFMTBCDField.h"
#include "platform/data/TFloatField.h"
#include "platform/data/TIntegerField.h"
#include "platform/data/TLargeintField.h"
#include "platform/data/TMemoField.h"
#include "platform/data/TSQLTimeStampField.h"
#include "platform/data/TSmallintField.h"
#include "platform/data/TStringField.h"
#include "platform/data/TTimeField.h"
#include "platform/system/EAbort.h"
#include "platform/system/ShortDate.h"

#include <QRegularExpression>
#include <QScopedValueRollback>

namespace {

// Every field takes the column's name, Required and Size, and a decimal field takes its Precision
// too; a column of unknown type stops the open.
std::unique_ptr<TField> makeField(const TFieldDef& def)
{
    std::unique_ptr<TField> field;
    switch (def.DataType) {
    case TFieldType::ftString: field = std::make_unique<TStringField>(); break;
    case TFieldType::ftSmallint: field = std::make_unique<TSmallintField>(); break;
    case TFieldType::ftInteger: field = std::make_unique<TIntegerField>(); break;
    case TFieldType::ftLargeint: field = std::make_unique<TLargeintField>(); break;
    case TFieldType::ftFloat: field = std::make_unique<TFloatField>(); break;
    case TFieldType::ftFMTBcd: {
        auto bcd = std::make_unique<TFMTBCDField>();
        bcd->Precision = def.Precision;
        field = std::move(bcd);
        break;
    }
    case TFieldType::ftDate: field = std::make_unique<TDateField>(); break;
    case TFieldType::ftTime: field = std::make_unique<TTimeField>(); break;
    case TFieldType::ftTimeStamp: field = std::make_unique<TSQLTimeStampField>(); break;
    case TFieldType::ftBlob: field = std::make_unique<TBlobField>(); break;
    case TFieldType::ftMemo: field = std::make_unique<TMemoField>(); break;
    case TFieldType::ftBoolean: field = std::make_unique<TBooleanField>(); break;
    case TFieldType::ftUnknown:
        throw EDatabaseError(QStringLiteral("Field '%1' is of an unsupported type").arg(def.Name));
    }
    field->FieldName = def.Name;
    field->Required = def.Required;
    field->Size = def.Size;
    return field;
}

// Whether a field component can read a column: same type, or integers and texts of the
// same storage; a decimal field needs the column's number of decimals.
bool compatible(const TField* field, const TFieldDef& column)
{
    // Smallint joins Integer and Memo joins String, so a TIntegerField binds a smallint column
    // while a TLargeintField refuses an integer one.
    const auto group = [](TFieldType t) {
        if (t == TFieldType::ftSmallint)
            return TFieldType::ftInteger;
        if (t == TFieldType::ftMemo)
            return TFieldType::ftString;
        return t;
    };
    if (group(field->DataType()) != group(column.DataType))
        return false;
    return field->DataType() != TFieldType::ftFMTBcd || field->Size == column.Size;
}

} // namespace

TDataSet::TDataSet(TComponent* owner) : TComponent(owner) {}

// Fields and sources are detached so that none keeps a pointer to this dataset; only the fields
// the dataset made itself are freed.
TDataSet::~TDataSet()
{
    for (TField* field : fields_) {
        field->dataSet_ = nullptr;
        field->column_ = -1;
    }
    fields_.clear();
    ownFields_.clear();
    for (TDataSource* source : sources_)
        source->dataSet_ = nullptr;
}

// --- Opening and closing --------------------------------------------------------------

void TDataSet::Open()
{
    if (Active())
        return;
    try {
        // OpenData runs first; if binding, compiling the filter or fetching then throws, the catch
        // below drops what was taken and calls CloseData.
        TDataPacket packet = OpenData();
        columns_ = packet.FieldDefs;
        bindFields();
        // The filter is compiled after binding because it looks its field up by name and needs the
        // column that field was bound to.
        filterTest_ = FilterTest();
        if (filtered_ && !filter_.trimmed().isEmpty())
            filterTest_ = compileFilter(filter_);
        read_.SetColumns(columns_);
        AppendRows(std::move(packet.Rows));
        // With a filter in force every row is read at once, so shown_ and RecordCount cover the
        // whole result.
        if (filterTest_.column >= 0)
            FetchAllRows();
        // nextShown may fetch further packets until one row passes the filter or the result ends.
        cur_ = nextShown(0);
        state_ = dsBrowse;
    } catch (...) {
        dropRows();
        state_ = dsInactive;
        try {
            CloseData();
        } catch (...) {
            // The error that stopped the open is the one to report.
        }
        throw;
    }
    // After an open the cursor is at the start; eof is also true when no row is shown.
    bof_ = true;
    eof_ = cur_ < 0;
    notify(Notice::State);
    notify(Notice::Rows);
}

void TDataSet::Close()
{
    if (!Active())
        return;
    // Sources hear of the empty, inactive dataset before CloseData, which may still throw.
    dropRows();
    state_ = dsInactive;
    notify(Notice::State);
    notify(Notice::Rows);
    CloseData();
}

void TDataSet::bindFields()
{
    // Without persistent fields, one owned field is made per column; otherwise each existing field
    // is bound to its column by name, ignoring case.
    if (fields_.isEmpty()) {
        for (int i = 0; i < columns_.size(); ++i) {
            std::unique_ptr<TField> field = makeField(columns_.at(i));
            field->dataSet_ = this;
            field->column_ = i;
            fields_.append(field.get());
            ownFields_.push_back(std::move(field));
        }
        return;
    }
    for (TField* field : fields_) {
        field->column_ = -1;
        // The loop does not stop at the first match: with two columns of the same name, the field
        // binds the later one.
        for (int i = 0; i < columns_.size(); ++i)
            if (columns_.at(i).Name.compare(field->FieldName, Qt::CaseInsensitive) == 0)
                field->column_ = i;
        // Open's catch then drops the rows, and that sets every field's column_ back to -1.
        if (field->column_ < 0)
            throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(field->FieldName));
        if (!compatible(field, columns_.at(field->column_)))
            throw EDatabaseError(QStringLiteral("Type mismatch for field '%1'").arg(field->FieldName));
    }
}

void TDataSet::dropRows()
{
    records_.Clear();
    read_ = TRowStore();
    std::vector<QVector<QVariant>>().swap(changed_);
    buffer_.clear();
    shown_.Clear();
    pending_.Clear();
    cur_ = -1;
    bof_ = eof_ = true;
    modified_ = false;
    // The compiled test is dropped but filter_ and filtered_ stay, so the next open compiles them
    // again.
    filterTest_ = FilterTest();
    columns_.clear();
    // Owned fields leave fields_ before they are freed. Fields added from outside stay listed but
    // unbound, and they read null until the next open binds them.
    for (const auto& own : ownFields_) {
        fields_.removeOne(own.get());
        own->dataSet_ = nullptr;
    }
    ownFields_.clear();
    for (TField* field : fields_)
        field->column_ = -1;
}

// --- Fields ---------------------------------------------------------------------------

TField* TDataSet::FindField(const QString& fieldName) const
{
    // Compares names ignoring case and returns the first match in fields_.
    for (TField* field : fields_)
        if (field->FieldName.compare(fieldName, Qt::CaseInsensitive) == 0)
            return field;
    return nullptr;
}

TField* TDataSet::FieldByName(const QString& fieldName) const
{
    TField* field = FindField(fieldName);
    if (!field)
        throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(fieldName));
    return field;
}

void TDataSet::addField(TField* field)
{
    fields_.append(field);
}

void TDataSet::removeField(TField* field)
{
    fields_.removeOne(field);
}

QVariant TDataSet::fieldValue(const TField* field) const
{
    // An unbound field reads null; while editing or inserting, every bound field reads the edit
    // buffer, otherwise the current record.
    const int column = field->column_;
    if (column < 0)
        return QVariant();
    if (state_ == dsEdit || state_ == dsInsert)
        return buffer_.at(column);
    if (cur_ < 0)
        return QVariant();
    return valueAt(cur_, column);
}

QVariant TDataSet::valueAt(int index, int column) const
{
    // Values posted to changed_ win over those read; a record with neither, such as an unposted
    // insert, reads null.
    const TRecord& record = records_[static_cast<size_t>(index)];
    if (record.Current >= 0)
        return changed_[static_cast<size_t>(record.Current)].at(column);
    return record.Row >= 0 ? read_.Value(record.Row, column) : QVariant();
}

QVector<QVariant> TDataSet::valuesAt(int index) const
{
    const TRecord& record = records_[static_cast<size_t>(index)];
    if (record.Current >= 0)
        return changed_[static_cast<size_t>(record.Current)];
    // A record with no row read gives a row of nulls, one per column.
    return record.Row >= 0 ? read_.Row(record.Row) : QVector<QVariant>(columns_.size());
}

void TDataSet::setFieldValue(TField* field, const QVariant& value)
{
    if (state_ != dsEdit && state_ != dsInsert)
        throw EDatabaseError(QStringLiteral("Dataset not in edit or insert mode"));
    if (field->ReadOnly)
        throw EDatabaseError(QStringLiteral("Field '%1' cannot be modified").arg(field->DisplayName()));
    // modified_ makes CheckBrowseMode post the edit instead of cancelling it.
    buffer_[field->column_] = field->Converted(value);
    modified_ = true;
    notify(Notice::Record, field);
}

void TDataSet::addSource(TDataSource* source)
{
    sources_.append(source);
}

void TDataSet::removeSource(TDataSource* source)
{
    sources_.removeOne(source);
}

void TDataSet::notify(Notice notice, TField* field)
{
    // Iterates a copy, so a handler that attaches or detaches a source does not disturb the loop.
    const QList<TDataSource*> sources = sources_;
    for (TDataSource* source : sources) {
        switch (notice) {
        case Notice::State: emit source->StateChanged(); break;
        case Notice::Record: emit source->RecordChanged(field); break;
        case Notice::Scroll: emit source->Scrolled(); break;
        case Notice::Rows: emit source->DataSetChanged(); break;
        }
    }
}

void TDataSet::notifyRows(bool inserted, int position, int count)
{
    if (count <= 0 || state_ == dsInactive)
        return;
    const QList<TDataSource*> sources = sources_;
    for (TDataSource* source : sources) {
        // Lines go out 1-based: inserting 2 rows at shown position 3 sends RowsInserted(4, 2).
        if (inserted)
            emit source->RowsInserted(position + 1, count);
        else
            emit source->RowsRemoved(position + 1, count);
    }
}

// --- Filter ---------------------------------------------------------------------------

TDataSet::FilterTest TDataSet::compileFilter(const QString& text) const
{
    // Accepts only the form Name = 'text', where the text may hold doubled quotes; anything else
    // is refused before any field is looked up.
    static const QRegularExpression form(
        QStringLiteral("^\\s*([A-Za-z_][A-Za-z0-9_$]*)\\s*=\\s*'((?:[^']|'')*)'\\s*$"));
    const auto refuse = [&text](const QString& reason) {
        return EDatabaseError(QStringLiteral("Cannot filter by \"%1\": %2").arg(text, reason));
    };
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        throw refuse(QStringLiteral("only a date field compared with a quoted short date is supported"));
    const TField* field = FindField(match.captured(1));
    if (!field || field->column_ < 0)
        throw refuse(QStringLiteral("field '%1' not found").arg(match.captured(1)));
    if (field->DataType() != TFieldType::ftDate)
        throw refuse(QStringLiteral("field '%1' is not a date field").arg(field->FieldName));
    FilterTest test;
    test.column = field->column_;
    try {
        // Doubled quotes become single ones before parsing, and a parse failure becomes the reason
        // for the refusal.
        test.date = StrToDate(match.captured(2).replace(QStringLiteral("''"), QStringLiteral("'")));
    } catch (const Exception& e) {
        throw refuse(e.Message);
    }
    return test;
}

void TDataSet::SetFilter(const QString& text)
{
    // While inactive the filter is only stored and is compiled at the next Open, so a bad filter
    // shows up there.
    if (!Active()) {
        filter_ = text;
        return;
    }
    CheckBrowseMode();
    applyFilter(text, filtered_);
}

void TDataSet::SetFiltered(bool value)
{
    if (!Active()) {
        filtered_ = value;
        return;
    }
    CheckBrowseMode();
    applyFilter(filter_, value);
}

void TDataSet::applyFilter(const QString& text, bool filtered)
{
    FilterTest test;
    // compileFilter throws before filter_ and filtered_ change, so a refused filter leaves the
    // previous one in force.
    if (filtered && !text.trimmed().isEmpty())
        test = compileFilter(text);
    filter_ = text;
    filtered_ = filtered;
    filterTest_ = test;
    {
        // The rows shown are replaced as a whole below: the rows fetched on the way are not
        // announced one by one.
        const QScopedValueRollback<bool> quiet(replacingRows_, true);
        if (test.column >= 0)
            FetchAllRows();
        rebuildShown();
        cur_ = nextShown(0);
    }
    bof_ = true;
    eof_ = cur_ < 0;
    notify(Notice::Rows);
}

// --- Cursor ---------------------------------------------------------------------------

bool TDataSet::matchesFilter(int index) const
{
    const TRecord& record = records_[static_cast<size_t>(index)];
    // Deleted records never pass, and with no filter every other record does. A read row is tested
    // through DateEquals and a posted one by its QDate value, so a null or non-date value fails,
    // as does a record with neither.
    if (record.Status == usDeleted)
        return false;
    if (filterTest_.column < 0)
        return true;
    if (record.Current < 0)
        return record.Row >= 0 && read_.DateEquals(record.Row, filterTest_.column, filterTest_.date);
    const QVariant& value = changed_[static_cast<size_t>(record.Current)].at(filterTest_.column);
    return value.typeId() == QMetaType::QDate && *static_cast<const QDate*>(value.constData()) == filterTest_.date;
}

void TDataSet::rebuildShown()
{
    // Rebuilt from scratch in record order, with one filter test per record held.
    shown_.Clear();
    const int count = static_cast<int>(records_.Size());
    for (int i = 0; i < count; ++i)
        if ((state_ == dsInsert && i == cur_) || matchesFilter(i))
            shown_.Append(i);
}

int TDataSet::shownPosition(int index) const
{
    return shown_.Position(index);
}

void TDataSet::insertRecord(int index, const TRecord& record)
{
    // Indexes in shown_ and pending_ from index onward move up by one, so each keeps naming the
    // same record.
    records_.Insert(static_cast<size_t>(index), record);
    shown_.Shift(index, 1);
    pending_.Shift(index, 1);
}

void TDataSet::eraseRecord(int index)
{
    // Example: erasing record 4 when shown_ holds 2, 4 and 7 leaves 2 and 6.
    records_.Erase(static_cast<size_t>(index));
    shown_.Erase(index);
    pending_.Erase(index);
    shown_.Shift(index + 1, -1);
    pending_.Shift(index + 1, -1);
}

void TDataSet::addPending(int index)
{
    pending_.Insert(index);
}

// When no shown record is at or after from, the next packet is fetched and the search resumes at
// the first new record; the result is -1 once no more rows come.
int TDataSet::nextShown(int from)
{
    for (;;) {
        const int next = shown_.FirstFrom(from);
        if (next >= 0)
            return next;
        from = static_cast<int>(records_.Size());
        if (!FetchNextPacket())
            return -1;
    }
}

int TDataSet::prevShown(int from) const
{
    // Never fetches, since nothing before the current record is unread.
    return shown_.LastUpTo(from);
}

void TDataSet::followLeft(int position)
{
    if (position < shown_.Size())
        cur_ = shown_.At(position);
    else
        cur_ = position > 0 ? shown_.At(position - 1) : -1;
    bof_ = eof_ = cur_ < 0;
}

int TDataSet::leaveShown(int position)
{
    shown_.EraseAt(position);
    followLeft(position);
    return position;
}

void TDataSet::checkActive() const
{
    if (!Active())
        throw EDatabaseError(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

void TDataSet::checkCanModify() const
{
    if (!CanModify())
        throw EDatabaseError(QStringLiteral("Cannot modify a read-only dataset"));
}

void TDataSet::First()
{
    // Settles a pending edit first, which may post and so throw.
    CheckBrowseMode();
    cur_ = nextShown(0);
    bof_ = true;
    eof_ = cur_ < 0;
    notify(Notice::Scroll);
}

void TDataSet::Next()
{
    CheckBrowseMode();
    const int next = cur_ < 0 ? -1 : nextShown(cur_ + 1);
    // Past the last shown row only eof_ is set: the cursor stays put and no notice goes out.
    if (next < 0) {
        eof_ = true;
        return;
    }
    cur_ = next;
    bof_ = eof_ = false;
    notify(Notice::Scroll);
}

void TDataSet::Prior()
{
    CheckBrowseMode();
    const int prior = cur_ < 0 ? -1 : prevShown(cur_ - 1);
    if (prior < 0) {
        bof_ = true;
        return;
    }
    cur_ = prior;
    bof_ = eof_ = false;
    notify(Notice::Scroll);
}

void TDataSet::Last()
{
    CheckBrowseMode();
    // Reads every remaining row first; eof_ is true even though the cursor stands on the last
    // shown row.
    FetchAllRows();
    cur_ = prevShown(static_cast<int>(records_.Size()) - 1);
    eof_ = true;
    bof_ = cur_ < 0;
    notify(Notice::Scroll);
}

bool TDataSet::IsEmpty() const
{
    if (!Active())
        return true;
    // A dataset under insert is never empty, even when it holds no other row.
    return state_ != dsInsert && cur_ < 0;
}

int TDataSet::RecordCount() const
{
    // Counts the shown rows held so far; rows not yet fetched are not counted.
    return Active() ? shown_.Size() : 0;
}

int TDataSet::RecNo() const
{
    if (!Active() || cur_ < 0)
        return 0;
    return shownPosition(cur_) + 1;
}

void TDataSet::SetRecNo(int recNo)
{
    CheckBrowseMode();
    // A number outside 1..RecordCount is ignored without error.
    if (recNo < 1 || recNo > shown_.Size())
        return;
    cur_ = shown_.At(recNo - 1);
    bof_ = eof_ = false;
    notify(Notice::Scroll);
}

bool TDataSet::Locate(const QString& keyField, const QVariant& keyValue)
{
    CheckBrowseMode();
    const TField* field = FieldByName(keyField);
    FetchAllRows();
    // Scans the shown rows in order and compares stored values through the field's Matches; on no
    // match the cursor stays and no notice goes out.
    for (const int i : shown_) {
        if (field->Matches(valueAt(i, field->column_), keyValue)) {
            cur_ = i;
            bof_ = eof_ = false;
            notify(Notice::Scroll);
            return true;
        }
    }
    return false;
}

QVariant TDataSet::ShownValue(int recNo, const TField* field) const
{
    if (!Active() || !field || field->dataSet_ != this || field->column_ < 0)
        return QVariant();
    if (recNo < 1 || recNo > shown_.Size())
        return QVariant();
    const int index = shown_.At(recNo - 1);
    // The row under edit reports its buffer, so a grid shows what was typed before it is posted.
    if (index == cur_ && (state_ == dsEdit || state_ == dsInsert))
        return buffer_.at(field->column_);
    return valueAt(index, field->column_);
}

// --- Row operations -------------------------------------------------------------------

template <typename Step>
void TDataSet::guarded(const TDataSetErrorEvent& event, Step step)
{
    // The event may change action: daRetry runs step again, as often as it is answered, and no
    // event means daFail. Only EDatabaseError reaches the event; other errors leave at once.
    for (;;) {
        try {
            step();
            return;
        } catch (EDatabaseError& error) {
            TDataAction action = daFail;
            if (event)
                event(this, error, action);
            if (action == daFail)
                throw;
            if (action == daAbort)
                throw EAbort();
        }
    }
}

void TDataSet::UpdateRecord()
{
    if (state_ != dsEdit && state_ != dsInsert)
        return;
    // Iterates a copy, so a source removed while writing its control's value does not disturb the
    // loop.
    const QList<TDataSource*> sources = sources_;
    for (TDataSource* source : sources)
        source->UpdateData();
}

void TDataSet::CheckBrowseMode()
{
    checkActive();
    UpdateRecord();
    if (state_ == dsEdit || state_ == dsInsert) {
        // An unmodified insert is cancelled, so its blank record disappears.
        if (modified_)
            Post();
        else
            Cancel();
    }
}

void TDataSet::Insert()
{
    CheckBrowseMode();
    checkCanModify();
    // The new record goes before the current one, or after all held rows when there is none;
    // unlike Append, this does not fetch unread rows.
    beginInsert(cur_ >= 0 ? cur_ : static_cast<int>(records_.Size()));
}

void TDataSet::Append()
{
    CheckBrowseMode();
    checkCanModify();
    FetchAllRows();
    beginInsert(static_cast<int>(records_.Size()));
}

void TDataSet::beginInsert(int position)
{
    TRecord record;
    record.Status = usInserted;
    insertRecord(position, record);
    // The new row is shown where it was begun, whatever the filter says.
    const int line = shown_.Insert(position);
    cur_ = position;
    buffer_ = QVector<QVariant>(columns_.size());
    modified_ = false;
    state_ = dsInsert;
    bof_ = eof_ = false;
    notify(Notice::State);
    notifyRows(true, line, 1);
}

void TDataSet::Edit()
{
    checkActive();
    if (state_ == dsEdit || state_ == dsInsert)
        return;
    // On an empty dataset, Edit becomes Insert.
    if (cur_ < 0) {
        Insert();
        return;
    }
    checkCanModify();
    // The copy is taken under OnEditError, so the event can retry it or abort.
    guarded(OnEditError, [this] { buffer_ = valuesAt(cur_); });
    modified_ = false;
    state_ = dsEdit;
    notify(Notice::State);
}

void TDataSet::checkRequiredFields() const
{
    // Read-only and unbound fields are exempt, and an invalid QVariant counts as no value.
    for (const TField* field : fields_)
        if (field->Required && !field->ReadOnly && field->column_ >= 0 && !buffer_.at(field->column_).isValid())
            throw EDatabaseError(QStringLiteral("Field '%1' must have a value").arg(field->DisplayName()));
}

void TDataSet::writeRow()
{
    TRecord& record = records_[static_cast<size_t>(cur_)];
    if (state_ == dsInsert) {
        // A record gets its ChangeSeq at its first change only, so editing it again keeps its
        // place in the save order. Example: posting an insert gives it ChangeSeq 7 and adds it to
        // pending_; editing it later leaves it usInserted with 7.
        record.ChangeSeq = ++changeSeq_;
        addPending(cur_);
    } else if (record.Status == usUnmodified) {
        record.Status = usModified;
        record.ChangeSeq = ++changeSeq_;
        addPending(cur_);
    }
    // The record's slot in changed_ is reused when it has one; otherwise a new slot is appended
    // and named by Current.
    if (record.Current >= 0) {
        changed_[static_cast<size_t>(record.Current)] = buffer_;
    } else {
        record.Current = static_cast<int>(changed_.size());
        changed_.push_back(buffer_);
    }
}

void TDataSet::Post()
{
    UpdateRecord();
    if (state_ != dsEdit && state_ != dsInsert)
        return;
    // The checks and the write run under OnPostError; if the event fails or aborts, the dataset
    // stays in edit or insert with its buffer intact.
    guarded(OnPostError, [this] {
        checkRequiredFields();
        writeRow();
    });
    state_ = dsBrowse;
    buffer_.clear();
    modified_ = false;
    // A stored row that no longer matches the filter leaves the rows shown.
    const int left = matchesFilter(cur_) ? -1 : leaveShown(shownPosition(cur_));
    notify(Notice::State);
    if (left >= 0)
        notifyRows(false, left, 1);
    else
        notify(Notice::Record);
}

void TDataSet::Cancel()
{
    if (state_ == dsInsert) {
        // The position is taken before the record is erased, so the cursor lands on the line that
        // took its place.
        const int line = shownPosition(cur_);
        eraseRecord(cur_);
        state_ = dsBrowse;
        buffer_.clear();
        modified_ = false;
        followLeft(line);
        notify(Notice::State);
        notifyRows(false, line, 1);
    } else if (state_ == dsEdit) {
        state_ = dsBrowse;
        buffer_.clear();
        modified_ = false;
        notify(Notice::State);
        notify(Notice::Record);
    }
}

void TDataSet::deleteRow(int line)
{
    TRecord& record = records_[static_cast<size_t>(cur_)];
    // A record inserted but never saved has nothing to delete in the database, so it simply
    // disappears, pending entry included.
    if (record.Status == usInserted) {
        eraseRecord(cur_);
        return;
    }
    // A modified record keeps its ChangeSeq and becomes a delete; its posted values stay in
    // changed_, unused.
    if (record.Status == usUnmodified) {
        record.ChangeSeq = ++changeSeq_;
        addPending(cur_);
    }
    record.Status = usDeleted;
    shown_.EraseAt(line);
}

void TDataSet::Delete()
{
    checkActive();
    // Deleting during an insert just cancels it; during an edit, the edit is dropped without
    // posting.
    if (state_ == dsInsert) {
        Cancel();
        return;
    }
    if (cur_ < 0)
        throw EDatabaseError(QStringLiteral("Cannot perform this operation on an empty dataset"));
    checkCanModify();
    const int line = shownPosition(cur_);
    guarded(OnDeleteError, [this, line] { deleteRow(line); });
    const bool wasEditing = state_ == dsEdit;
    state_ = dsBrowse;
    buffer_.clear();
    modified_ = false;
    followLeft(line);
    if (wasEditing)
        notify(Notice::State);
    notifyRows(false, line, 1);
}

template <typename Visit>
void TDataSet::forEachChanged(Visit visit) const
{
    // Visits pending_ in record order; PendingChanges sorts the result into change order.
    for (const int i : pending_)
        visit(static_cast<size_t>(i));
}

int TDataSet::ChangeCount() const
{
    int count = 0;
    forEachChanged([&count](size_t) { ++count; });
    return count;
}

// --- For subclasses -------------------------------------------------------------------

void TDataSet::AppendRows(TRowStore&& rows)
{
    const int first = read_.RowCount();
    const int count = rows.RowCount();
    if (count == 0)
        return;
    // Rows go into read_ before the loop because DateEquals reads them from there; only rows that
    // pass the filter join shown_.
    read_.Append(std::move(rows));
    const int shownBefore = shown_.Size();
    for (int row = first; row < first + count; ++row) {
        TRecord record;
        record.Row = row;
        records_.Append(record);
        if (filterTest_.column < 0 || read_.DateEquals(row, filterTest_.column, filterTest_.date))
            shown_.Append(static_cast<int>(records_.Size()) - 1);
    }
    // Announced as one block at the first new line, unless applyFilter is replacing the rows.
    if (!replacingRows_)
        notifyRows(true, shownBefore, shown_.Size() - shownBefore);
}

TDeltaPacket TDataSet::PendingChanges(std::vector<size_t>& records) const
{
    records.clear();
    forEachChanged([&records](size_t i) { records.push_back(i); });
    // Sorted by ChangeSeq so the provider gets the changes in the order they were first made;
    // records ends up aligned with delta.Rows.
    std::sort(records.begin(), records.end(),
              [this](size_t a, size_t b) { return records_[a].ChangeSeq < records_[b].ChangeSeq; });
    TDeltaPacket delta;
    delta.FieldDefs = columns_;
    delta.Rows.resize(records.size());
    for (size_t k = 0; k < records.size(); ++k) {
        const TRecord& record = records_[records[k]];
        TDeltaPacket::Row& row = delta.Rows[k];
        // Old values come from read_, as read or as last saved, and new values come from changed_.
        // A modified row that was later deleted is sent as a delete with its old values only.
        row.UpdateKind = record.Status == usInserted ? ukInsert : record.Status == usModified ? ukModify : ukDelete;
        if (record.Status != usInserted)
            row.OldValues = read_.Row(record.Row);
        if (record.Status != usDeleted)
            row.NewValues = changed_[static_cast<size_t>(record.Current)];
    }
    return delta;
}

void TDataSet::SettleChanges(const std::vector<size_t>& records, const std::vector<bool>& written,
                             const std::vector<QVector<QVariant>>& stored)
{
    std::vector<size_t> gone;     // deletions written: they leave the rows held
    std::vector<size_t> settled;  // other changes written
    for (size_t k = 0; k < records.size(); ++k) {
        if (!written[k])
            continue;
        TRecord& record = records_[records[k]];
        if (record.Status == usDeleted) {
            gone.push_back(records[k]);
            continue;
        }
        // The values the database holds are now those read.
        record.Row = read_.RowCount();
        // The stored values replace the posted ones only when they hold one value per column.
        const QVector<QVariant>& values = stored[k].size() == columns_.size() ? stored[k]
                                                                             : changed_[static_cast<size_t>(record.Current)];
        read_.AppendRow(values);
        // The slot is emptied, not erased, so other records' Current indexes stay valid.
        changed_[static_cast<size_t>(record.Current)] = QVector<QVariant>();
        record.Current = -1;
        record.Status = usUnmodified;
        record.ChangeSeq = 0;
        settled.push_back(records[k]);
    }

    // The records after the first one gone move up over those gone, and so do the indexes
    // that name them; a deleted row is never shown, nor current. What was written is no
    // longer pending.
    std::sort(gone.begin(), gone.end());
    const auto goneBefore = [&gone](size_t index) {
        // Counts the gone records below index: with gone holding 2 and 5, index 7 becomes 5.
        return static_cast<int>(std::lower_bound(gone.begin(), gone.end(), index) - gone.begin());
    };
    std::vector<size_t> done(gone);
    done.insert(done.end(), settled.begin(), settled.end());
    std::sort(done.begin(), done.end());
    pending_.Rewrite([&](int index) {
        const auto i = static_cast<size_t>(index);
        return std::binary_search(done.begin(), done.end(), i) ? -1 : index - goneBefore(i);
    });
    if (!gone.empty()) {
        // Compacts records_ in place from the first gone record, skipping each gone index.
        size_t kept = gone.front();
        size_t next = 0;
        for (size_t i = gone.front(); i < records_.Size(); ++i) {
            if (next < gone.size() && gone[next] == i)
                ++next;
            else
                records_[kept++] = records_[i];
        }
        records_.Truncate(kept);
        shown_.Rewrite([&](int index) { return index - goneBefore(static_cast<size_t>(index)); });
        if (cur_ >= 0)
            cur_ -= goneBefore(static_cast<size_t>(cur_));
    }
    // A row settled with values the filter hides leaves the rows shown.
    for (size_t index : settled) {
        // Settled indexes are moved down past the gone records before they are tested.
        const int at = static_cast<int>(index) - goneBefore(index);
        if (!matchesFilter(at))
            shown_.Erase(at);
    }
    // The database changed the current row out of the filter: the next row shown becomes
    // current, or the last one when none follows.
    if (cur_ >= 0 && shownPosition(cur_) < 0) {
        const int next = shown_.FirstFrom(cur_);
        cur_ = next >= 0 ? next : shown_.Empty() ? -1 : shown_.At(shown_.Size() - 1);
        bof_ = eof_ = cur_ < 0;
    }
    // A single Rows notice covers the whole settlement.
    notify(Notice::Rows);
}
