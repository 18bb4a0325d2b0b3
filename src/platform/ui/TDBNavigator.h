#pragma once

#include "platform/data/TDataSource.h"
#include "platform/ui/TNavigateBtn.h"
#include "platform/ui/TWinControl.h"

#include <QPointer>
#include <QWidget>
#include <array>

class TSpeedButton;

// A data-aware navigator: a row of buttons that act on its data source's dataset. It owns
// its ten buttons from its creation on, one per TNavigateBtn, in that order; the visible
// ones share its width, left to right, and get their pictures when it is first shown. It
// never takes the focus (neither do its buttons), is no tab stop and shows no hints.
//
// Buttons and what a click does: first, prior, next, last (move there), insert (begin a
// new row before the current one), delete (delete the current row; with ConfirmDelete
// only after the confirmation "Delete record?" is answered OK), edit (put the current
// row into editing), post (store the row being changed), cancel (drop the change), refresh
// (nothing: rows held in memory are not read again while the dataset is open; it stays
// disabled). Errors go to the default error display (the silent abort shows nothing).
//
// Enabled buttons: none while the dataset is closed (or there is none). Otherwise first
// and prior unless the current row is the first; next and last unless it is the last
// (and no further rows are to be fetched); insert while the dataset can be modified;
// delete while it can be modified and shows a row; edit while it can be modified and no
// row is being changed; post and cancel while it can be modified and a row is being
// edited or inserted. While the navigator is hidden, rows that come and go and moves of
// the cursor leave the buttons as they are until it is shown again (or the dataset's state
// or rows as a whole change): a rebuild behind a hidden panel costs it nothing per row.
class TDBNavigator : public QWidget, public TWinControl {
    Q_OBJECT
public:
    TDBNavigator(TComponent* owner, QWidget* parent);

    TDataSource* DataSource() const { return source_; }
    void SetDataSource(TDataSource* source);
    // The buttons shown (all ten at first).
    TButtonSet VisibleButtons() const { return visible_; }
    void SetVisibleButtons(TButtonSet buttons);
    bool ConfirmDelete = true;

    TSpeedButton* Button(TNavigateBtn button) const { return buttons_.at(static_cast<size_t>(button)); }
    // What a click on the button does, whether it is shown or enabled.
    void BtnClick(TNavigateBtn button);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void arrangeButtons();
    void updateButtons();
    // Rows came or went, or the cursor moved: the buttons follow at once when shown, else
    // once the navigator is shown.
    void rowsMoved();

    QPointer<TDataSource> source_;
    std::array<TSpeedButton*, NavigateBtnCount> buttons_{};
    TButtonSet visible_ = (1u << NavigateBtnCount) - 1;
    bool glyphsDrawn_ = false;
    bool behind_ = false;  // hidden, the buttons lag behind the rows until it is shown
};
