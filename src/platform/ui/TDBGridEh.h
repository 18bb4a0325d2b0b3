#pragma once

#include "platform/data/TDataLink.h"
#include "platform/data/TDataSource.h"
#include "platform/ui/TWinControl.h"

#include <QPointer>
#include <QStringList>
#include <QTableView>
#include <memory>

class QLineEdit;
class TDataSet;
class TField;
class TRowDetailPanelControlEh;

// A data-aware grid: one line per row shown by its data source's dataset, one column per
// field named in Columns, titled with the field's display label, and an indicator column
// that marks the current row (a triangle while browsing, "I" while it is edited, "*"
// while it is inserted). The grid's current line is always the dataset's current row.
//
// What the user does goes through the dataset's own operations, so that their errors reach
// its error events (and a silent abort ends the user's action quietly):
// - Moving to another line (arrow keys, page keys, a click, Tab past the last column)
//   first stores a changed row being edited or inserted and drops an unchanged one; the
//   grid stays on its line when the row cannot be stored.
// - Typing into a cell, double-clicking it, clicking the current cell or F2 opens the
//   cell's editor; the first change typed into it puts the row into editing through the
//   data source (AutoEdit; without it only a row already being changed can be edited), and
//   typing into an empty grid begins a new row. What was typed is written to the field
//   when the editor is left, and also when the dataset stores or drops the row for any
//   other reason (TDataLink). Text the field refuses is never dropped: the error is shown
//   and the editor stays open with it (also while the grid is hidden), so that every
//   later store of the row stops on it again until it is mended or the change cancelled.
// - Tab and Shift+Tab move between cells (into the next or previous line past the last or
//   first column) and never leave the grid; Enter moves on like Tab.
// - Insert begins a new row before the current one; Ctrl+Delete deletes the current row
//   after the confirmation "Delete record?" (Cancel keeps it).
// - When the focus leaves the grid for another control of its window, a new row that was
//   left unchanged is dropped.
// Errors raised by these actions go to the default error display (the silent abort shows
// nothing).
//
// While the grid is hidden (its panel or window not shown), rows that come and go are not
// followed line by line: the grid notes that its lines lag behind the rows, follows
// neither the rows nor the dataset's cursor from then on, and when it is shown lays its
// lines out anew, once, on the dataset's current row. A rebuild that deletes every row of
// a day behind a hidden panel thus costs the grid nothing per row. A hidden grid with an
// editor open (text the field refused) follows line by line as before, so that the
// editor keeps its cell.
//
// Column lines continue below the last row, down to the bottom of the grid. The grid owns
// one component from its creation on, its row-detail area RowDetailData, which plays no
// part. It is a tab stop.
class TDBGridEh : public QTableView, public TWinControl, private TDataLink {
    Q_OBJECT
public:
    TDBGridEh(TComponent* owner, QWidget* parent);
    ~TDBGridEh() override;

    TDataSource* DataSource() const { return source_; }
    void SetDataSource(TDataSource* source);
    // The field names of the columns, left to right. A name the dataset does not have
    // gives an empty column.
    QStringList Columns() const { return columns_; }
    void SetColumns(const QStringList& fieldNames);
    // The field a column shows (by its position when the grid was set up), or null.
    TField* ColumnField(int column) const;
    // The text the indicator column shows on a line: empty but on the current row.
    QString IndicatorText(int line) const;

    TRowDetailPanelControlEh* RowDetailData() const { return rowDetailData_.get(); }

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    bool focusNextPrevChild(bool next) override;
    void showEvent(QShowEvent* event) override;
    void updateGeometries() override;

private:
    class Model;
    class CellDelegate;
    friend class Model;
    friend class CellDelegate;

    TDataSet* dataSet() const;
    // The line of the dataset's current row; -1 when it is closed or shows no row.
    int dataLine() const;
    // The cell one step forward or back in the columns' visual order, into the next or
    // previous line past the last or first column; the current cell at either end.
    QModelIndex stepCell(bool forward) const;
    // Moves the dataset to the row on line, storing or dropping the row being changed;
    // errors are shown. True when the dataset stands on that line afterwards.
    bool moveDataSetTo(int line);
    // Stores or drops the row being changed; errors are shown. True when it succeeded.
    bool leaveRow();
    // Whether leaving the row drops it: a new row with nothing written or typed into it.
    bool dropsNewRow() const;
    // Whether the grid lets its lines lag behind the rows instead of following a change:
    // it is hidden with no editor open, or lags already. Marks it so.
    bool fallsBehind();
    // Makes the current cell that of the dataset's current row, keeping the column;
    // nothing while the lines lag behind.
    void followDataSet();
    void dataSetChanged();
    // Rows came into or left the dataset's rows shown (positions from 1).
    void rowsChanged(bool inserted, int first, int count);
    void stateChanged();
    void recordChanged(TField* field);
    void focusMoved(QWidget* old, QWidget* now);
    void deleteRow();
    // The user changed the text of the open editor.
    void editorEdited(QLineEdit* editor);
    // Writes an editor's text into a column's field of the current row (raises what the
    // field raises).
    void writeCell(int column, const QString& text);
    // TDataLink: the open editor's typed text goes into its field. Raises what the field
    // raises; the text then stays in the editor, still to be written.
    void UpdateData() override;
    // The same, with an error shown; false when it could not be written.
    bool writeEditor();

    QPointer<TDataSource> source_;
    QStringList columns_;
    Model* model_ = nullptr;
    CellDelegate* delegate_ = nullptr;
    std::unique_ptr<TRowDetailPanelControlEh> rowDetailData_;
    bool following_ = false;  // the current cell is being set to follow the dataset
    bool behind_ = false;     // hidden, the lines lag behind the rows until it is shown
    int column_ = 0;          // column of the current cell, kept while no line is shown
    bool geometriesPending_ = false;  // the layout of headers and scroll bars waits for the show
};
