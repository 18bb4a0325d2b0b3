#include "platform/ui/TDBGridEh.h"

#include "platform/data/TDataSet.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TField.h"
#include "platform/ui/RunHandler.h"
#include "platform/ui/SingleLinePaste.h"
#include "platform/ui/TMessageDisplay.h"
#include "platform/ui/TRowDetailPanelControlEh.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {
bool isEditing(const TDataSet* dataSet)
{
    return dataSet && (dataSet->State() == dsEdit || dataSet->State() == dsInsert);
}

bool isNumeric(const TField* field)
{
    switch (field->DataType()) {
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftLargeint:
    case TFieldType::ftFloat:
    case TFieldType::ftFMTBcd: return true;
    default: return false;
    }
}
}

// The rows shown by the grid's dataset, read through the dataset's cursor-free reader
// (ShownValue), so that drawing never moves the current row. The number of lines follows
// the dataset's notices: row by row as rows come and go while the grid is on screen, anew
// when the rows are replaced or a hidden grid is shown again.
class TDBGridEh::Model : public QAbstractTableModel {
public:
    explicit Model(TDBGridEh* grid) : QAbstractTableModel(grid), grid_(grid) {}

    int rowCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : lines_; }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(grid_->columns_.size());
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        const TField* field = grid_->ColumnField(index.column());
        if (!field)
            return QVariant();
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole: return field->TextOf(grid_->dataSet()->ShownValue(index.row() + 1, field));
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(Qt::AlignVCenter | (isNumeric(field) ? Qt::AlignRight : Qt::AlignLeft));
        default: return QVariant();
        }
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        const TField* field = grid_->ColumnField(index.column());
        if (field && !field->ReadOnly && grid_->dataSet()->CanModify())
            flags |= Qt::ItemIsEditable;
        return flags;
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role != Qt::DisplayRole)
            return QVariant();
        if (orientation == Qt::Vertical)
            return grid_->IndicatorText(section);
        const TField* field = grid_->ColumnField(section);
        return field ? field->DisplayName() : grid_->columns_.value(section);
    }

    void Reset()
    {
        beginResetModel();
        const TDataSet* dataSet = grid_->dataSet();
        lines_ = dataSet && dataSet->Active() ? dataSet->RecordCount() : 0;
        indicatorLine_ = -1;
        endResetModel();
    }
    // `count` lines came in, or went, from line `first` on.
    void LinesInserted(int first, int count)
    {
        beginInsertRows(QModelIndex(), first, first + count - 1);
        lines_ += count;
        endInsertRows();
    }
    void LinesRemoved(int first, int count)
    {
        beginRemoveRows(QModelIndex(), first, first + count - 1);
        lines_ -= count;
        endRemoveRows();
    }
    void LineChanged(int line)
    {
        if (line < 0 || line >= rowCount())
            return;
        emit dataChanged(index(line, 0), index(line, columnCount() - 1));
    }
    // The indicator moved or changed its mark: the line that had it and the one that has it
    // are drawn again.
    void IndicatorChanged()
    {
        const int line = grid_->dataLine();
        for (const int changed : {indicatorLine_, line})
            if (changed >= 0 && changed < lines_)
                emit headerDataChanged(Qt::Vertical, changed, changed);
        indicatorLine_ = line;
    }

private:
    TDBGridEh* grid_;
    int lines_ = 0;
    int indicatorLine_ = -1;  // the line whose indicator was last announced
};

// Cell editors: a frameless line edit over the cell. Its text is written to the field only
// when the user changed it; Enter moves on like Tab.
class TDBGridEh::CellDelegate : public QStyledItemDelegate {
public:
    explicit CellDelegate(TDBGridEh* grid) : QStyledItemDelegate(grid), grid_(grid) {}

    // The open editor and its column; null when none is open.
    QLineEdit* Editor() const { return editor_; }
    int Column() const { return column_; }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        auto* editor = new QLineEdit(parent);
        editor->setFrame(false);
        SingleLinePaste::Install(editor);
        editor->setAlignment(grid_->model_->data(index, Qt::TextAlignmentRole).value<Qt::Alignment>());
        QObject::connect(editor, &QLineEdit::textEdited, grid_, [grid = grid_, editor] { grid->editorEdited(editor); });
        editor_ = editor;
        column_ = index.column();
        return editor;
    }
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override
    {
        if (editor == editor_)
            editor_ = nullptr;
        QStyledItemDelegate::destroyEditor(editor, index);
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        auto* line = static_cast<QLineEdit*>(editor);
        if (!line->isModified())
            line->setText(index.data(Qt::EditRole).toString());
    }
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override
    {
        // Text that cannot be written is shown as an error and stays in the editor, still
        // marked as typed, so that it is never dropped unnoticed.
        auto* line = static_cast<QLineEdit*>(editor);
        if (line->isModified() && RunHandler([&] { grid_->writeCell(index.column(), line->text()); }))
            line->setModified(false);
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        // Hiding the grid (its panel) takes the focus from the editor: the editor stays as it
        // is, and what was typed is written when the row is stored or dropped. So does a
        // dialog of the program (the error over text the field refused): the editor is
        // still there, with its text, when the dialog closes. A click elsewhere in the grid
        // gives the grid the focus first: the click writes the text.
        if (event->type() == QEvent::FocusOut && object == editor_) {
            const QWidget* now = QApplication::focusWidget();
            if (!grid_->isVisible() || now == grid_ || now == grid_->viewport()
                || (now && now->window() != grid_->window()))
                return false;
        }
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier) {
                QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
                return QStyledItemDelegate::eventFilter(object, &tab);
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    TDBGridEh* grid_;
    mutable QPointer<QLineEdit> editor_;
    mutable int column_ = -1;
};

TDBGridEh::TDBGridEh(TComponent* owner, QWidget* parent)
    : QTableView(parent), TWinControl(owner), rowDetailData_(std::make_unique<TRowDetailPanelControlEh>(this))
{
    rowDetailData_->Name = QStringLiteral("RowDetailData");
    TabStop = true;
    model_ = new Model(this);
    delegate_ = new CellDelegate(this);
    setModel(model_);
    setItemDelegate(delegate_);
    setSelectionMode(SingleSelection);
    setSelectionBehavior(SelectItems);
    setEditTriggers(DoubleClicked | SelectedClicked | EditKeyPressed | AnyKeyPressed);
    setTabKeyNavigation(true);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    const int lineHeight = fontMetrics().height() + 4;
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(lineHeight);
    verticalHeader()->setDefaultSectionSize(lineHeight);
    verticalHeader()->setFixedWidth(12);
    verticalHeader()->setSectionsClickable(false);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setSectionsMovable(true);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setDefaultSectionSize(70);
    horizontalHeader()->setHighlightSections(false);
    connect(qApp, &QApplication::focusChanged, this, &TDBGridEh::focusMoved);
}

TDBGridEh::~TDBGridEh()
{
    // Qt takes the focus from a widget while it destroys it, after this destructor: the
    // grid must no longer hear of focus changes then.
    disconnect(qApp, nullptr, this, nullptr);
    if (source_)
        source_->RemoveDataLink(this);
}

void TDBGridEh::SetDataSource(TDataSource* source)
{
    if (source == source_)
        return;
    if (source_) {
        source_->RemoveDataLink(this);
        disconnect(source_, nullptr, this, nullptr);
    }
    source_ = source;
    if (source_) {
        source_->AddDataLink(this);
        connect(source_, &TDataSource::DataSetChanged, this, &TDBGridEh::dataSetChanged);
        connect(source_, &TDataSource::RowsInserted, this, [this](int first, int count) { rowsChanged(true, first, count); });
        connect(source_, &TDataSource::RowsRemoved, this, [this](int first, int count) { rowsChanged(false, first, count); });
        connect(source_, &TDataSource::StateChanged, this, &TDBGridEh::stateChanged);
        connect(source_, &TDataSource::Scrolled, this, &TDBGridEh::followDataSet);
        connect(source_, &TDataSource::RecordChanged, this, &TDBGridEh::recordChanged);
    }
    dataSetChanged();
}

void TDBGridEh::SetColumns(const QStringList& fieldNames)
{
    columns_ = fieldNames;
    dataSetChanged();
}

TDataSet* TDBGridEh::dataSet() const
{
    return source_ ? source_->DataSet() : nullptr;
}

TField* TDBGridEh::ColumnField(int column) const
{
    const TDataSet* set = dataSet();
    if (!set || column < 0 || column >= columns_.size())
        return nullptr;
    return set->FindField(columns_.at(column));
}

int TDBGridEh::dataLine() const
{
    const TDataSet* set = dataSet();
    return set && set->Active() ? set->RecNo() - 1 : -1;
}

QString TDBGridEh::IndicatorText(int line) const
{
    if (line < 0 || line != dataLine())
        return QString();
    switch (dataSet()->State()) {
    case dsEdit: return QStringLiteral("I");
    case dsInsert: return QStringLiteral("*");
    default: return QString(QChar(0x25B6));  // a triangle pointing at the row
    }
}

// --- Following the dataset --------------------------------------------------------------

bool TDBGridEh::fallsBehind()
{
    if (!behind_ && (isVisible() || delegate_->Editor()))
        return false;
    behind_ = true;
    return true;
}

void TDBGridEh::followDataSet()
{
    if (behind_)
        return;
    const int line = dataLine();
    following_ = true;
    if (line < 0 || columns_.isEmpty()) {
        selectionModel()->clear();
    } else {
        const QModelIndex cell = model_->index(line, std::clamp(column_, 0, static_cast<int>(columns_.size()) - 1));
        selectionModel()->setCurrentIndex(cell, QItemSelectionModel::ClearAndSelect);
        // Scrolling lays the lines out at once: a hidden grid does it when it is shown.
        if (isVisible())
            scrollTo(cell);
    }
    following_ = false;
    model_->IndicatorChanged();
}

void TDBGridEh::updateGeometries()
{
    // A hidden grid lays out its headers and scroll bars when it is shown: sizing the
    // column titles loads their font in bold, which a window that never shows the grid
    // need not do.
    geometriesPending_ = !isVisible();
    if (!geometriesPending_)
        QTableView::updateGeometries();
}

void TDBGridEh::showEvent(QShowEvent* event)
{
    QTableView::showEvent(event);
    // Rows that came or went while the grid was hidden are taken in once, then the lines
    // and headers that were left unlaid are laid out, and the current line is brought into
    // view over them.
    if (behind_)
        dataSetChanged();
    if (geometriesPending_)
        updateGeometries();
    if (currentIndex().isValid())
        scrollTo(currentIndex());
}

void TDBGridEh::dataSetChanged()
{
    behind_ = false;
    following_ = true;
    model_->Reset();
    following_ = false;
    followDataSet();
}

void TDBGridEh::rowsChanged(bool inserted, int first, int count)
{
    if (fallsBehind())
        return;
    following_ = true;
    if (inserted)
        model_->LinesInserted(first - 1, count);
    else
        model_->LinesRemoved(first - 1, count);
    following_ = false;
    followDataSet();
}

void TDBGridEh::stateChanged()
{
    // An editor left open on a row that is no longer being changed (the change was
    // cancelled or stored elsewhere) holds nothing that belongs to the row.
    if (!isEditing(dataSet()))
        if (QLineEdit* editor = delegate_->Editor())
            closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
    if (!behind_)
        model_->IndicatorChanged();
}

void TDBGridEh::recordChanged(TField*)
{
    if (!behind_)
        model_->LineChanged(dataLine());
}

void TDBGridEh::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    if (current.isValid())
        column_ = current.column();
    if (following_ || !current.isValid() || current.row() == dataLine())
        return;
    // A move the grid did not start itself (a click on the indicator, a keyboard search):
    // the dataset follows it, or the grid goes back to the dataset's row.
    if (!moveDataSetTo(current.row()))
        followDataSet();
}

// --- Moving -----------------------------------------------------------------------------

bool TDBGridEh::dropsNewRow() const
{
    const TDataSet* set = dataSet();
    const QLineEdit* editor = delegate_->Editor();
    return set && set->State() == dsInsert && !set->Modified() && !(editor && editor->isModified());
}

bool TDBGridEh::leaveRow()
{
    TDataSet* set = dataSet();
    return set && set->Active() && RunHandler([set] { set->CheckBrowseMode(); }) && !isEditing(set);
}

bool TDBGridEh::moveDataSetTo(int line)
{
    TDataSet* set = dataSet();
    if (!set || !set->Active())
        return false;
    RunHandler([set, line] { set->SetRecNo(line + 1); });
    return dataLine() == line;
}

QModelIndex TDBGridEh::stepCell(bool forward) const
{
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return current;
    const QHeaderView* header = horizontalHeader();
    int line = current.row();
    int visual = header->visualIndex(current.column()) + (forward ? 1 : -1);
    if (visual >= model_->columnCount()) {
        if (line + 1 >= model_->rowCount())
            return current;
        ++line;
        visual = 0;
    } else if (visual < 0) {
        if (line == 0)
            return current;
        --line;
        visual = model_->columnCount() - 1;
    }
    return model_->index(line, header->logicalIndex(visual));
}

QModelIndex TDBGridEh::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    const auto target = [&] {
        if (cursorAction == MoveNext || cursorAction == MovePrevious)
            return stepCell(cursorAction == MoveNext);
        return QTableView::moveCursor(cursorAction, modifiers);
    };
    const QModelIndex current = currentIndex();
    QModelIndex to = target();
    if (!current.isValid() || !to.isValid() || to.row() == current.row())
        return to;

    // Leaving the row stores it, or drops it when it is a new row left unchanged; in that
    // case the grid stops on the row that was current before it.
    const bool dropsRow = dropsNewRow();
    if (!leaveRow() || dropsRow)
        return currentIndex();
    to = target();
    if (!to.isValid())
        return currentIndex();
    if (to.row() != dataLine() && !moveDataSetTo(to.row()))
        return currentIndex();
    return model_->index(dataLine(), to.column());
}

bool TDBGridEh::focusNextPrevChild(bool next)
{
    // Tab and Shift+Tab move between cells and never leave the grid; a hidden grid lets its
    // window move the focus on.
    if (!isVisible())
        return QTableView::focusNextPrevChild(next);
    const QModelIndex to = moveCursor(next ? MoveNext : MovePrevious, Qt::NoModifier);
    if (to.isValid() && to != currentIndex())
        selectionModel()->setCurrentIndex(to, QItemSelectionModel::ClearAndSelect);
    return true;
}

void TDBGridEh::paintEvent(QPaintEvent* event)
{
    QTableView::paintEvent(event);
    // The column lines go on below the last row, down to the bottom of the grid, drawn as
    // the table draws them between its rows.
    const int below = verticalHeader()->length() - verticalHeader()->offset();
    if (!showGrid() || below >= viewport()->height())
        return;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const auto color = static_cast<QRgb>(style()->styleHint(QStyle::SH_Table_GridLineColor, &option, this));
    QPainter painter(viewport());
    painter.setPen(QPen(QColor::fromRgba(color), 1, gridStyle()));
    const QHeaderView* header = horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int column = header->logicalIndex(visual);
        if (header->isSectionHidden(column))
            continue;
        const int x = columnViewportPosition(column) + columnWidth(column) - 1;
        painter.drawLine(x, below, x, viewport()->height() - 1);
    }
}

void TDBGridEh::mousePressEvent(QMouseEvent* event)
{
    const QPoint position = event->position().toPoint();
    const QModelIndex at = indexAt(position);
    // A click outside the open editor first writes what was typed in it and closes it; when
    // the text cannot be written the click goes no further and the editor keeps the focus.
    if (QLineEdit* editor = delegate_->Editor()) {
        if (!writeEditor()) {
            editor->setFocus(Qt::OtherFocusReason);
            return;
        }
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
    if (event->button() != Qt::LeftButton || !at.isValid() || at.row() == dataLine()) {
        QTableView::mousePressEvent(event);
        return;
    }
    // A click on another line moves the dataset there first; the lines below a new row
    // that is dropped on the way move up by one.
    setFocus(Qt::MouseFocusReason);
    const int droppedLine = dropsNewRow() ? dataLine() : -1;
    if (!leaveRow())
        return;
    int line = at.row();
    if (droppedLine >= 0 && droppedLine < line)
        --line;
    if (!moveDataSetTo(line))
        return;
    if (indexAt(position).row() == dataLine())
        QTableView::mousePressEvent(event);
    else
        selectionModel()->setCurrentIndex(model_->index(dataLine(), at.column()), QItemSelectionModel::ClearAndSelect);
}

// --- Editing ----------------------------------------------------------------------------

bool TDBGridEh::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    const bool opensEditor = trigger == AllEditTriggers || (editTriggers() & trigger);
    if (!opensEditor || !index.isValid() || delegate_->Editor())
        return QTableView::edit(index, trigger, event);
    // Only the current row of a grid on screen is edited, and only while it is being
    // changed or the data source may put it into editing once the user types.
    if (index.row() != dataLine() || !isVisible() || !(model_->flags(index) & Qt::ItemIsEditable) || !source_
        || (!isEditing(dataSet()) && !source_->AutoEdit))
        return false;
    return QTableView::edit(model_->index(dataLine(), index.column()), trigger, event);
}

void TDBGridEh::editorEdited(QLineEdit* editor)
{
    // The first change typed puts the row into editing (AutoEdit); when that fails the
    // editor closes and what was typed is dropped.
    if (isEditing(dataSet()))
        return;
    if (!RunHandler([this] { source_->Edit(); }) || !isEditing(dataSet()))
        if (editor == delegate_->Editor())
            closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
}

void TDBGridEh::writeCell(int column, const QString& text)
{
    TField* field = ColumnField(column);
    if (!field || !source_)
        return;
    if (!isEditing(dataSet()))
        source_->Edit();
    if (isEditing(dataSet()))
        field->SetAsString(text);
}

void TDBGridEh::UpdateData()
{
    QLineEdit* editor = delegate_->Editor();
    if (!editor || !editor->isModified())
        return;
    writeCell(delegate_->Column(), editor->text());
    editor->setModified(false);
}

bool TDBGridEh::writeEditor()
{
    return RunHandler([this] { UpdateData(); });
}

void TDBGridEh::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    // An editor whose text could not be written stays open until the text is mended or the
    // change cancelled.
    auto* line = qobject_cast<QLineEdit*>(editor);
    if (line && line == delegate_->Editor() && line->isModified() && hint != QAbstractItemDelegate::RevertModelCache)
        return;
    QTableView::closeEditor(editor, hint);
}

void TDBGridEh::keyPressEvent(QKeyEvent* event)
{
    TDataSet* set = dataSet();
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && modifiers == Qt::NoModifier) {
        focusNextPrevChild(true);  // Enter moves on like Tab
        return;
    }
    if (event->key() == Qt::Key_Insert && modifiers == Qt::NoModifier && set && set->Active()) {
        RunHandler([set] { set->Insert(); });
        return;
    }
    if (event->key() == Qt::Key_Delete && modifiers == Qt::ControlModifier && set && set->Active()) {
        deleteRow();
        return;
    }
    // Typing into an empty grid begins a new row to type into.
    if (!event->text().isEmpty() && event->text().at(0).isPrint() && set && set->Active() && set->IsEmpty()
        && set->CanModify() && source_ && source_->AutoEdit && !columns_.isEmpty()) {
        if (!RunHandler([this] { source_->Edit(); }))
            return;
    }
    QTableView::keyPressEvent(event);
}

void TDBGridEh::deleteRow()
{
    TDataSet* set = dataSet();
    if (set->IsEmpty() || !TMessageDisplay::Confirm(QStringLiteral("Delete record?")))
        return;
    RunHandler([set] { set->Delete(); });
}

void TDBGridEh::focusMoved(QWidget* old, QWidget* now)
{
    // Leaving the grid for another control of its window drops a new row left unchanged:
    // nothing written into it and nothing typed in an editor still open.
    const auto inGrid = [this](const QWidget* w) { return w && (w == this || isAncestorOf(w)); };
    if (!inGrid(old) || inGrid(now) || !now || now->window() != window())
        return;
    if (dropsNewRow())
        dataSet()->Cancel();
}
