/*
 * Enforces the grid's select-cell check by swapping the view's selection model for
 * SelectCellGuard, which vets each change of the current cell and then narrows the selection to
 * that cell alone. canSelect joins the fixed rule for the row-number column with the owner's
 * check, turning Qt's 0-based row into the grid's 1-based one; selectCell, currentRow and
 * cellSelected do the matching conversions. The guard is installed each time setModel runs.
 */
#include "workpage/ui/label_grid.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMouseEvent>

namespace {

// Qt moves the current cell first and signals afterwards, so the veto sits
// in the selection model, through which every move passes.
class SelectCellGuard final : public QItemSelectionModel {
public:
    SelectCellGuard(QAbstractItemModel *model, TLabelGrid *grid)
        : QItemSelectionModel(model, grid), m_grid(grid) {}

    void setCurrentIndex(const QModelIndex &index, QItemSelectionModel::SelectionFlags command) override
    {
        // An invalid index, or a move to the cell that is already current, is not asked about, so
        // clearing the current cell is never refused.
        if (index.isValid() && index != currentIndex() && !m_grid->canSelect(index))
            return;
        QItemSelectionModel::setCurrentIndex(index, command);
        selectCurrent();
    }

    // The requested range is ignored: a drag or select-all still ends with only the current cell
    // selected.
    void select(const QItemSelection &, QItemSelectionModel::SelectionFlags) override
    {
        selectCurrent();
    }

private:
    // Selects the current cell alone, or clears the selection when there is no current cell.
    void selectCurrent()
    {
        const QModelIndex current = currentIndex();
        if (current.isValid())
            QItemSelectionModel::select(QItemSelection(current, current),
                                        QItemSelectionModel::ClearAndSelect);
        else
            QItemSelectionModel::select(QItemSelection(), QItemSelectionModel::Clear);
    }

    TLabelGrid *m_grid;
};

} // namespace

TLabelGrid::TLabelGrid(QWidget *parent) : QTableView(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed);
    setShowGrid(true);
    setWordWrap(false);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(20);
    verticalHeader()->setMinimumSectionSize(16);
    horizontalHeader()->setSectionsMovable(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(true);
    setTabKeyNavigation(false);
}

void TLabelGrid::setModel(QAbstractItemModel *model)
{
    // QTableView::setModel makes a plain selection model of its own; both it and the earlier one
    // are deleted once the guard has replaced them.
    QItemSelectionModel *old = selectionModel();
    QTableView::setModel(model);
    QItemSelectionModel *made = selectionModel();
    setSelectionModel(new SelectCellGuard(model, this));
    delete made;
    delete old;
}

bool TLabelGrid::canSelect(const QModelIndex &index) const
{
    // Column 0 holds the row numbers and never becomes current.
    if (index.column() == 0)
        return false;
    // For example, model row 0 in column 2 asks check(2, 1); with no check set, every column
    // except 0 is allowed.
    return !m_check || m_check(index.column(), index.row() + 1);
}

void TLabelGrid::selectCell(int column, int row)
{
    if (model())
        setCurrentIndex(model()->index(row - 1, column));
}

void TLabelGrid::finishEditing()
{
    // commitData writes the editor's value to the model before closeEditor closes it; NoHint moves
    // the current cell nowhere.
    if (QWidget *editor = indexWidget(currentIndex()); editor && state() == EditingState) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

int TLabelGrid::currentRow() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() + 1 : 0;
}

void TLabelGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    // A left double-click on a cell emits the signal and skips the base handling; any other
    // double-click is handled as usual.
    if (event->button() == Qt::LeftButton && indexAt(event->position().toPoint()).isValid())
        emit cellDoubleClicked();
    else
        QTableView::mouseDoubleClickEvent(event);
}

void TLabelGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    if (current.isValid())
        emit cellSelected(current.column(), current.row() + 1);
    // The row-number cells mark the current row.
    viewport()->update();
}
