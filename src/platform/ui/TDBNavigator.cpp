/*
 * Draws the navigator's button pictures and runs its buttons against the attached data source's
 * dataset. The constructor builds one disabled speed button per TNavigateBtn and lays out the
 * visible ones. SetDataSource wires the source's signals: state changes refresh the enabled states
 * at once, while row moves go through rowsMoved, which waits while the navigator is hidden.
 * showEvent draws the pictures once and catches up on a waiting refresh, and a click reaches
 * BtnClick, which calls the matching dataset method.
 */
#include "platform/ui/TDBNavigator.h"

#include "platform/data/TDataSet.h"
#include "platform/data/TDataSource.h"
#include "platform/ui/TMessageDisplay.h"
#include "platform/ui/TSpeedButton.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace {
// The button pictures: black shapes, 11 x 11 pixels, on a colour the buttons draw
// transparent (taken from the lower-left pixel, which no shape touches).
QImage glyph(TNavigateBtn button)
{
    // Every pixel a shape leaves untouched keeps this colour, which the buttons draw as
    // transparent.
    const QColor transparent(0, 128, 128);
    QImage image(11, 11, QImage::Format_RGB32);
    image.fill(transparent);
    QPainter p(&image);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    const auto triangle = [&p](QPointF a, QPointF b, QPointF c) {
        QPainterPath path;
        path.moveTo(a);
        path.lineTo(b);
        path.lineTo(c);
        path.closeSubpath();
        p.fillPath(path, Qt::black);
    };
    switch (button) {
    case nbFirst:
        p.drawRect(2, 1, 2, 9);
        triangle({9, 1}, {9, 10}, {4.5, 5.5});
        break;
    case nbPrior: triangle({8, 1}, {8, 10}, {3.5, 5.5}); break;
    case nbNext: triangle({3, 1}, {3, 10}, {7.5, 5.5}); break;
    case nbLast:
        triangle({2, 1}, {2, 10}, {6.5, 5.5});
        p.drawRect(7, 1, 2, 9);
        break;
    case nbInsert:
        p.drawRect(4, 1, 3, 9);
        p.drawRect(1, 4, 9, 3);
        break;
    case nbDelete: p.drawRect(1, 4, 9, 3); break;
    case nbEdit: triangle({1, 8}, {10, 8}, {5.5, 3}); break;
    case nbPost:
        p.setPen(QPen(Qt::black, 2));
        p.drawPolyline(QPolygonF({{1.5, 5.5}, {4.5, 8.5}, {9.5, 2}}));
        break;
    case nbCancel:
        p.setPen(QPen(Qt::black, 2));
        p.drawLine(QPointF(2, 2), QPointF(9, 9));
        p.drawLine(QPointF(9, 2), QPointF(2, 9));
        break;
    case nbRefresh:
        p.setPen(QPen(Qt::black, 2));
        // Qt counts arc angles in sixteenths of a degree: the arc starts at 60 degrees and runs
        // 300, leaving a 60-degree gap on the right.
        p.drawArc(QRectF(2, 2, 7, 7), 60 * 16, 300 * 16);
        triangle({6, 0}, {10, 2.5}, {6, 5});
        break;
    }
    p.end();
    // The corner pixel is written again after painting, so it holds the transparent colour
    // whatever the shapes covered.
    image.setPixelColor(0, image.height() - 1, transparent);
    return image;
}
}

TDBNavigator::TDBNavigator(TComponent* owner, QWidget* parent) : QWidget(parent), TWinControl(owner)
{
    setFocusPolicy(Qt::NoFocus);
    for (int i = 0; i < NavigateBtnCount; ++i) {
        const auto kind = static_cast<TNavigateBtn>(i);
        auto* button = new TSpeedButton(this, this);
        // Nothing enables a button until updateButtons runs, first from SetDataSource.
        button->setEnabled(false);
        button->OnClick = [this, kind](TObject*) { BtnClick(kind); };
        buttons_[static_cast<size_t>(i)] = button;
    }
    arrangeButtons();
}

void TDBNavigator::SetDataSource(TDataSource* source)
{
    // Skipping an unchanged source keeps its signals from being connected a second time.
    if (source == source_)
        return;
    if (source_)
        disconnect(source_, nullptr, this, nullptr);
    source_ = source;
    if (source_) {
        connect(source_, &TDataSource::StateChanged, this, &TDBNavigator::updateButtons);
        // Cursor moves and inserted or removed rows go through rowsMoved, which waits while the
        // navigator is hidden; state, dataset and record changes refresh at once.
        connect(source_, &TDataSource::Scrolled, this, &TDBNavigator::rowsMoved);
        connect(source_, &TDataSource::DataSetChanged, this, &TDBNavigator::updateButtons);
        connect(source_, &TDataSource::RowsInserted, this, &TDBNavigator::rowsMoved);
        connect(source_, &TDataSource::RowsRemoved, this, &TDBNavigator::rowsMoved);
        connect(source_, &TDataSource::RecordChanged, this, &TDBNavigator::updateButtons);
    }
    // A null source disables every button here.
    updateButtons();
}

void TDBNavigator::SetVisibleButtons(TButtonSet buttons)
{
    visible_ = buttons;
    arrangeButtons();
}

void TDBNavigator::showEvent(QShowEvent* event)
{
    // The button pictures are drawn when the navigator is first shown, not with it: a
    // window may never show its navigator.
    if (!glyphsDrawn_) {
        glyphsDrawn_ = true;
        for (int i = 0; i < NavigateBtnCount; ++i)
            buttons_[static_cast<size_t>(i)]->SetGlyph(glyph(static_cast<TNavigateBtn>(i)));
    }
    QWidget::showEvent(event);
    if (behind_)
        updateButtons();
}

void TDBNavigator::rowsMoved()
{
    if (isVisible())
        updateButtons();
    else
        behind_ = true;
}

void TDBNavigator::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    arrangeButtons();
}

void TDBNavigator::arrangeButtons()
{
    int shown = 0;
    for (int i = 0; i < NavigateBtnCount; ++i)
        if (visible_ & NavigateButtons(static_cast<TNavigateBtn>(i)))
            ++shown;
    int slot = 0;
    for (int i = 0; i < NavigateBtnCount; ++i) {
        TSpeedButton* button = buttons_[static_cast<size_t>(i)];
        if (!(visible_ & NavigateButtons(static_cast<TNavigateBtn>(i)))) {
            button->hide();
            continue;
        }
        // Integer division spreads the remainder over the buttons: 100 pixels and 3 shown buttons
        // give edges 0, 33, 66 and 100, so widths of 33, 33 and 34. This line runs only for a
        // visible button, so shown is at least 1.
        const int left = slot * width() / shown;
        const int right = (slot + 1) * width() / shown;
        button->setGeometry(left, 0, right - left, height());
        button->show();
        ++slot;
    }
}

void TDBNavigator::updateButtons()
{
    behind_ = false;
    // source_ is a QPointer, so a destroyed source reads as null.
    const TDataSet* set = source_ ? source_->DataSet() : nullptr;
    const bool active = set && set->Active();
    const bool canModify = active && set->CanModify();
    const bool editing = active && (set->State() == dsEdit || set->State() == dsInsert);
    const int recNo = active ? set->RecNo() : 0;
    // With RecordCount 5 and no more rows to fetch, RecNo 1 disables first and prior, RecNo 5
    // disables next and last, and RecNo 0 disables all four.
    const bool up = active && recNo > 1;
    const bool down = active && recNo >= 1 && (recNo < set->RecordCount() || set->HasMoreRows());
    // The entries follow the TNavigateBtn order, which is also the order of buttons_. The delete
    // entry reaches set only after canModify, which is false when set is null.
    const std::array<bool, NavigateBtnCount> enabled = {
        up, up, down, down,                   // first, prior, next, last
        canModify,                            // insert
        canModify && !set->IsEmpty(),         // delete
        canModify && !editing,                // edit
        canModify && editing,                 // post
        canModify && editing,                 // cancel
        false,                                // refresh
    };
    for (int i = 0; i < NavigateBtnCount; ++i)
        buttons_[static_cast<size_t>(i)]->setEnabled(enabled[static_cast<size_t>(i)]);
}

void TDBNavigator::BtnClick(TNavigateBtn button)
{
    TDataSet* set = source_ ? source_->DataSet() : nullptr;
    // With no dataset, a click does nothing, even on a button that is enabled.
    if (!set)
        return;
    switch (button) {
    case nbFirst: set->First(); break;
    case nbPrior: set->Prior(); break;
    case nbNext: set->Next(); break;
    case nbLast: set->Last(); break;
    case nbInsert: set->Insert(); break;
    case nbDelete:
        // With ConfirmDelete off, the row is deleted without asking.
        if (!ConfirmDelete || TMessageDisplay::Confirm(QStringLiteral("Delete record?")))
            set->Delete();
        break;
    case nbEdit: set->Edit(); break;
    case nbPost: set->Post(); break;
    case nbCancel: set->Cancel(); break;
    case nbRefresh: break;
    }
}
