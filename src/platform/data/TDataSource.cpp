/*
 * Ties a data source to one dataset and keeps the data links of its controls. SetDataSet moves the
 * source's registration from the old dataset to the new one and emits DataSetChanged, and the
 * destructor detaches it the same way.
 */
#include "platform/data/TDataSource.h"

#include "platform/data/TDataLink.h"
#include "platform/data/TDataSet.h"

TDataSource::TDataSource(TComponent* owner) : QObject(nullptr), TComponent(owner) {}

TDataSource::~TDataSource()
{
    SetDataSet(nullptr);
}

void TDataSource::SetDataSet(TDataSet* dataSet)
{
    if (dataSet == dataSet_)
        return;
    if (dataSet_)
        dataSet_->removeSource(this);
    dataSet_ = dataSet;
    if (dataSet_)
        dataSet_->addSource(this);
    emit DataSetChanged();
}

TDataSetState TDataSource::State() const
{
    return dataSet_ ? dataSet_->State() : dsInactive;
}

void TDataSource::Edit()
{
    if (AutoEdit && dataSet_ && dataSet_->State() == dsBrowse)
        dataSet_->Edit();
}

void TDataSource::AddDataLink(TDataLink* link)
{
    if (!links_.contains(link))
        links_.append(link);
}

void TDataSource::RemoveDataLink(TDataLink* link)
{
    links_.removeOne(link);
}

void TDataSource::UpdateData()
{
    // Iterates a copy, so a link that adds or removes itself during its UpdateData does not
    // disturb the loop.
    const QList<TDataLink*> links = links_;
    for (TDataLink* link : links)
        link->UpdateData();
}
