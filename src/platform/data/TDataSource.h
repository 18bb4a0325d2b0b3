#pragma once

#include "platform/data/TDataSetState.h"
#include "platform/data/TField.h"
#include "platform/system/TComponent.h"

#include <QList>
#include <QObject>

class TDataSet;
class TDataLink;

// Links data-aware controls (a grid, a navigator) to a dataset: it forwards what happens
// to the dataset as signals, and with AutoEdit lets a control put the current row into
// editing when the user starts typing.
class TDataSource : public QObject, public TComponent {
    Q_OBJECT
public:
    explicit TDataSource(TComponent* owner = nullptr);
    ~TDataSource() override;

    TDataSet* DataSet() const { return dataSet_; }
    void SetDataSet(TDataSet* dataSet);
    bool AutoEdit = true;

    // The dataset's state; dsInactive without a dataset.
    TDataSetState State() const;
    // With AutoEdit, puts the dataset's current row into editing when it is browsing
    // (TDataSet::Edit, with its errors). Nothing otherwise.
    void Edit();

    // The controls that may hold typed values not yet written to the row (TDataLink). A
    // control adds itself while it shows this source and removes itself before it goes.
    void AddDataLink(TDataLink* link);
    void RemoveDataLink(TDataLink* link);
    // Asks every link to write what it holds into the current row (TDataLink::UpdateData;
    // its errors leave).
    void UpdateData();

signals:
    // The dataset changed state (opened, closed, began or ended editing or inserting).
    void StateChanged();
    // A field of the current row was written (field), or the whole row changed (nullptr).
    void RecordChanged(TField* field);
    // The cursor moved to another row.
    void Scrolled();
    // `count` rows came into the rows shown at position first (1-based, as RecNo counts
    // them): a row begun, rows fetched. The rows from there on moved down.
    void RowsInserted(int first, int count);
    // The `count` rows shown from position first on left them: deleted, cancelled, or
    // stored with values the filter hides. The rows after them moved up. The current row
    // may have changed with them.
    void RowsRemoved(int first, int count);
    // The rows shown were replaced as a whole: opened, closed, filtered, or changes
    // settled after a save.
    void DataSetChanged();

private:
    friend class TDataSet;
    TDataSet* dataSet_ = nullptr;
    QList<TDataLink*> links_;
};
