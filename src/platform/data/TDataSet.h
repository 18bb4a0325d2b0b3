#pragma once

#include "platform/data/TDataPacket.h"
#include "platform/data/TDataSetErrorEvent.h"
#include "platform/data/TDataSetState.h"
#include "platform/data/TDeltaPacket.h"
#include "platform/data/TRecords.h"
#include "platform/data/TRowStore.h"
#include "platform/data/TSortedIndexes.h"
#include "platform/system/TComponent.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

class TDataSource;
class TField;

// A dataset whose rows are held in memory: a cursor over them, its fields, a filter, and
// the row operations (insert, edit, post, cancel, delete) that keep each change pending
// until a subclass writes it somewhere.
//
// Rows shown: every row held that is not deleted and, while filtering, matches the
// filter; the row being inserted is shown where it was begun. The cursor stands on a
// shown row, or on none when no row is shown.
//
// Row operations follow one pattern: checks made before the row is touched raise
// EDatabaseError directly; the step that touches the row is guarded, and an
// EDatabaseError raised inside it goes to the operation's error event (OnPostError,
// OnEditError, OnDeleteError) with Action preset to daFail. daFail lets the error leave,
// daAbort raises EAbort instead, daRetry runs the step again; an error raised by the
// handler leaves in place of the one it received.
//
// Moving the cursor, beginning an insert, changing the filter and applying changes first
// store a changed row being edited or inserted (through the guarded post) and drop an
// unchanged one. Storing or dropping a row first has the controls of the dataset's data
// sources write what was typed into them (UpdateRecord).
//
// Every operation but Open, Close and the state readers needs the dataset open and
// throws EDatabaseError "Cannot perform this operation on a closed dataset" otherwise.
class TDataSet : public TComponent {
public:
    explicit TDataSet(TComponent* owner = nullptr);
    ~TDataSet() override;

    TDataSetErrorEvent OnPostError;
    TDataSetErrorEvent OnEditError;
    TDataSetErrorEvent OnDeleteError;

    // --- Opening and closing ----------------------------------------------------------
    // Reads the field descriptions and the first rows (see the subclass), joins the field
    // components to their columns or makes fields from the columns, applies the filter
    // and stands on the first row shown. Does nothing when open. On failure the dataset
    // stays closed and the error leaves (EDatabaseError "Field '%s' not found", "Type
    // mismatch for field '%s'", a filter error, or the subclass's errors).
    void Open();
    // Drops the rows and every pending change, then lets the subclass release its source.
    // Does nothing when closed.
    void Close();
    bool Active() const { return state_ != dsInactive; }
    void SetActive(bool value) { value ? Open() : Close(); }
    TDataSetState State() const { return state_; }

    // --- Fields -----------------------------------------------------------------------
    int FieldCount() const { return fields_.size(); }
    TField* Fields(int index) const { return fields_.at(index); }
    // The field of that name (any case), or nullptr.
    TField* FindField(const QString& fieldName) const;
    // Same; throws EDatabaseError "Field '%s' not found" when there is none.
    TField* FieldByName(const QString& fieldName) const;

    // --- Filter -----------------------------------------------------------------------
    // One form is understood: a date field, "=", and a short date text in single quotes
    // (inner quotes doubled), e.g. AJCI_FECINI = '05/03/2023'. On a closed dataset both
    // settings take effect at the next open; on an open one each first stores or drops
    // the row being edited, then fetches every row not yet held, applies the filter and
    // stands on the first row shown. Any other expression throws EDatabaseError naming it
    // (when the filter takes effect), leaving the earlier filter in force.
    QString Filter() const { return filter_; }
    void SetFilter(const QString& text);
    bool Filtered() const { return filtered_; }
    void SetFiltered(bool value);

    // --- Cursor -----------------------------------------------------------------------
    void First();
    // Moves to the next row shown, fetching the next rows from the source when the
    // cursor passes the last row held; at the end, Eof becomes true and the cursor stays.
    void Next();
    void Prior();
    // Fetches every row not yet held and moves to the last row shown; Eof becomes true.
    void Last();
    // True when no row is shown, after Last, or once Next found no further row.
    bool Eof() const { return eof_; }
    bool Bof() const { return bof_; }
    // True when no row is shown (a row being inserted counts as shown).
    bool IsEmpty() const;
    // Whether moving past the last row held would fetch further rows from the source.
    virtual bool HasMoreRows() const { return false; }
    // Number of rows shown among those held, and the cursor's position among them
    // (1-based, 0 on none); SetRecNo moves the cursor there.
    int RecordCount() const;
    int RecNo() const;
    void SetRecNo(int recNo);
    // Fetches every row not yet held, then moves to the first row shown whose field
    // keyField holds exactly keyValue (a value in any form the field accepts; a number
    // with more decimals than the field keeps matches nothing). False, cursor unchanged,
    // when there is none. Throws EDatabaseError "Field '%s' not found".
    bool Locate(const QString& keyField, const QVariant& keyValue);
    // The value of a field in the row shown at recNo (1-based), as data-aware controls
    // read rows other than the current one; the current row's values while it is edited.
    QVariant ShownValue(int recNo, const TField* field) const;

    // --- Row operations ---------------------------------------------------------------
    // Begins a new row before the current one (Insert) or after the last (Append, which
    // fetches every row not yet held first). Throws "Cannot modify a read-only dataset".
    void Insert();
    void Append();
    // Puts the current row into editing. Nothing in edit or insert state; without rows,
    // begins an insert. Throws "Cannot modify a read-only dataset" before its guarded
    // step. Event: OnEditError.
    void Edit();
    // Stores the row being edited or inserted (after UpdateRecord); nothing in other
    // states. Guarded step:
    // "Field '%s' must have a value" (display name) for the first required, writable
    // field without value, then the row is written into the rows in memory. Back in
    // browse state afterwards; a stored row that no longer matches the filter leaves the
    // rows shown. Event: OnPostError.
    void Post();
    // Drops the row being edited or inserted.
    void Cancel();
    // Deletes the current row: it becomes a pending deletion and leaves the rows shown,
    // and the next row shown (else the previous one) becomes current. In insert state the
    // new row is cancelled instead. Throws "Cannot perform this operation on an empty
    // dataset" and "Cannot modify a read-only dataset" before its guarded step. Event:
    // OnDeleteError.
    void Delete();
    // Stores a changed row being edited or inserted, drops an unchanged one.
    void CheckBrowseMode();
    // In edit or insert state, has the controls linked to the dataset's data sources write
    // what was typed into them into the row (TDataSource::UpdateData; their errors leave,
    // outside any guarded step). Nothing in other states. Post and CheckBrowseMode start
    // with it.
    void UpdateRecord();
    // Whether a field of the row being edited or inserted was written.
    bool Modified() const { return modified_; }
    virtual bool CanModify() const { return true; }
    // Number of rows with a pending change.
    int ChangeCount() const;

protected:
    // The field descriptions and first rows, read when the dataset opens.
    virtual TDataPacket OpenData() = 0;
    // Called once the rows are dropped by Close (or by a failed Open): release the source.
    virtual void CloseData() {}
    // Adds the next rows of the source to the rows held; false when none came.
    virtual bool FetchNextPacket() { return false; }
    // Adds every row of the source not yet held.
    virtual void FetchAllRows() {}

    // Adds rows read from the source after those held.
    void AppendRows(TRowStore&& rows);
    // The pending changes, in the order they were first made, as the delta a provider
    // writes; records receives the index of the record of each delta row.
    TDeltaPacket PendingChanges(std::vector<size_t>& records) const;
    // After a committed save: the written changes (written[k] for records[k]) become the
    // rows as read, with the values the database stored (stored[k]; as written when it is
    // empty), and deleted ones leave; the cursor stays on its row while it is shown.
    void SettleChanges(const std::vector<size_t>& records, const std::vector<bool>& written,
                       const std::vector<QVector<QVariant>>& stored);

private:
    friend class TField;
    friend class TDataSource;

    struct FilterTest {
        int column = -1;
        QDate date;
    };

    // Field registry (TField) and data sources (TDataSource).
    void addField(TField* field);
    void removeField(TField* field);
    int fieldIndex(const TField* field) const { return fields_.indexOf(const_cast<TField*>(field)); }
    QVariant fieldValue(const TField* field) const;
    void setFieldValue(TField* field, const QVariant& value);
    void addSource(TDataSource* source);
    void removeSource(TDataSource* source);

    void checkActive() const;
    void checkCanModify() const;
    void bindFields();
    void dropRows();
    FilterTest compileFilter(const QString& text) const;
    void applyFilter(const QString& text, bool filtered);
    // Whether the record at index is a row the filter lets through (not deleted).
    bool matchesFilter(int index) const;
    // The rows shown made anew from every record held.
    void rebuildShown();
    // Position of the record at index among the rows shown, -1 when it is not shown.
    int shownPosition(int index) const;
    // A record put in at index, or the record at index taken out (also out of the rows
    // shown and those with a pending change); the indexes after it follow.
    void insertRecord(int index, const TRecord& record);
    void eraseRecord(int index);
    // The record at index has a pending change from now on.
    void addPending(int index);
    // The first shown record from index `from` on, fetching further rows from the source
    // while none is held; -1 when there is none.
    int nextShown(int from);
    // The last shown record at or before index `from`; -1 when there is none.
    int prevShown(int from) const;
    // The current row has left the rows shown from `position`: the row shown after it
    // (now at that position, else the one before it) becomes current.
    void followLeft(int position);
    // The current row leaves the rows shown from `position`, as above. Returns position.
    int leaveShown(int position);
    void beginInsert(int position);
    void checkRequiredFields() const;
    void writeRow();
    // The current row, at `line` among the rows shown, is deleted and leaves them.
    void deleteRow(int line);
    QVariant valueAt(int index, int column) const;
    QVector<QVariant> valuesAt(int index) const;
    template <typename Step> void guarded(const TDataSetErrorEvent& event, Step step);
    // Calls visit with the index of each record with a pending change (the row being
    // inserted has none until it is stored), in order.
    template <typename Visit> void forEachChanged(Visit visit) const;

    // What the data sources hear: the state, a field of the current row (nullptr: the
    // whole row), a move of the cursor, the rows shown replaced as a whole.
    enum class Notice { State, Record, Scroll, Rows };
    void notify(Notice notice, TField* field = nullptr);
    // `count` rows came into (inserted) or left the rows shown at 0-based position
    // `position`; nothing while the dataset is closed or opening.
    void notifyRows(bool inserted, int position, int count);

    TDataSetState state_ = dsInactive;
    QList<TField*> fields_;
    std::vector<std::unique_ptr<TField>> ownFields_;  // fields made from the columns
    QList<TDataSource*> sources_;
    QList<TFieldDef> columns_;
    TRowStore read_;                           // the rows as read
    std::vector<QVector<QVariant>> changed_;   // values of rows changed in memory
    TRecords records_;                         // every row held, in order
    QVector<QVariant> buffer_;  // the row being edited or inserted
    int cur_ = -1;              // index in records_ of the current row, -1 on none
    bool bof_ = true;
    bool eof_ = true;
    bool modified_ = false;
    quint32 changeSeq_ = 0;
    QString filter_;
    bool filtered_ = false;
    FilterTest filterTest_;     // in force while open and filtering
    // Indexes in records_ of the rows shown, in order; kept up to date by every change, so
    // that what a change costs does not grow with the rows hidden by the filter, nor with
    // the rows shown after it.
    TSortedIndexes shown_;
    // Indexes in records_ of the rows with a pending change, in order.
    TSortedIndexes pending_;
    bool replacingRows_ = false;  // rows fetched now are announced with the whole
};
