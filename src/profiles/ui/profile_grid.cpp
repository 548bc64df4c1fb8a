/*
 * Wraps a QTableWidget so callers address cells in grid coordinates, in which row 0 and column 0
 * are the headers. cellItem maps such a pair to a horizontal header item, a vertical header item
 * or the data item at (row - 1, column - 1). Each data item gets its flags from its column's
 * CellAccess and can carry an integer id. Painting is handed to TGridHeaderView and
 * TGridCellDelegate, and the delegate also tracks the open editor so that commitEdit can write it
 * back. On every resize the last column widens or narrows to fill the width that remains.
 */
#include "profiles/ui/profile_grid.h"

#include "profiles/ui/profile_grid_painting.h"

#include <QResizeEvent>

namespace {

// The data role under which a cell keeps its id; no painting code reads it.
const int IdRole = Qt::UserRole;
// Room the last column leaves for a vertical scroll bar.
const int ScrollBarAllowance = 15;

// Fixed cells get no flags, so they can never be current, selected or edited; the return after the
// switch covers a value outside the enum.
Qt::ItemFlags flagsFor(CellAccess access)
{
    switch (access) {
    case CellAccess::Fixed: return Qt::NoItemFlags;
    case CellAccess::Selectable: return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    case CellAccess::Editable: return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
    }
    return Qt::NoItemFlags;
}

} // namespace

// The delegate counts model columns from 0, so it receives boldColumn - 1: grid column 2 becomes
// model column 1, and -1 becomes -2, which no column matches.
TProfileGrid::TProfileGrid(const QList<TGridColumn> &columns, int boldColumn, QWidget *parent)
    : QTableWidget(parent), m_columns(columns), m_delegate(new TGridCellDelegate(boldColumn - 1, this))
{
    // Rows are 16 pixels high: a small font keeps the text whole.
    QFont small = font();
    small.setPixelSize(11);
    setFont(small);
    setHorizontalHeader(new TGridHeaderView(Qt::Horizontal, this));
    setVerticalHeader(new TGridHeaderView(Qt::Vertical, this));
    setItemDelegate(m_delegate);
    // A minimum of 0 lets fillLastColumn shrink the last column to nothing when the others already
    // fill the width.
    horizontalHeader()->setMinimumSectionSize(0);
    setColumnCount(int(columns.size()));
    for (int c = 0; c < columnCount(); ++c) {
        setHorizontalHeaderItem(c, new QTableWidgetItem(columns[c].caption));
        setColumnWidth(c, columns[c].width);
    }
    // A row is one cell high plus the grid line below it.
    const int section = RowHeight + 1;
    horizontalHeader()->setFont(small);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setFixedHeight(section);
    verticalHeader()->setFont(small);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(section);
    verticalHeader()->setDefaultSectionSize(section);
    // The number column is at least NumberColumnWidth wide, or wider when "00" plus 5 pixels of
    // margin needs more, so two-digit row numbers fit.
    verticalHeader()->setFixedWidth(qMax(NumberColumnWidth, fontMetrics().horizontalAdvance(QStringLiteral("00")) + 5));
    setStyleSheet(QStringLiteral(
        "QTableCornerButton::section { border: none; border-right: 1px solid #A0A0A0;"
        " border-bottom: 1px solid #A0A0A0;"
        " background: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 #D2E3FA, stop: 1 #C2D7F1); }"));
    setCornerButtonEnabled(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setWordWrap(false);
    setTabKeyNavigation(false);
    // Edit triggers are on only when some column is Editable; even then only Editable items carry
    // ItemIsEditable, so no other cell opens an editor.
    const bool editable = std::any_of(columns.begin(), columns.end(),
                                      [](const TGridColumn &c) { return c.access == CellAccess::Editable; });
    setEditTriggers(editable ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                   | QAbstractItemView::AnyKeyPressed
                             : QAbstractItemView::NoEditTriggers);
    connect(this, &QTableWidget::currentCellChanged, this, [this](int row, int column) {
        // Negative indices mean there is no current cell and are not reported; otherwise model
        // (row 0, column 0) is reported as grid (1, 1).
        if (row >= 0 && column >= 0)
            emit gridCellSelected(column + 1, row + 1);
    });
    // Two grid rows are the caption row plus one empty data row.
    setGridRowCount(2);
}

void TProfileGrid::setGridRowCount(int rows)
{
    const int oldRows = rowCount();
    // Values below 2 are raised to 2, so at least one data row always exists; setGridRowCount(5)
    // keeps 4 data rows. Growing keeps existing rows with their text and ids.
    setRowCount(qMax(rows, 2) - 1);
    // Only rows added since oldRows get new header and data items, so every cell of a new row has
    // an item for cellItem to find.
    for (int r = oldRows; r < rowCount(); ++r) {
        setVerticalHeaderItem(r, new QTableWidgetItem());
        for (int c = 0; c < columnCount(); ++c) {
            auto *item = new QTableWidgetItem();
            item->setFlags(flagsFor(m_columns[c].access));
            setItem(r, c, item);
        }
    }
    // With no current cell, the first non-Fixed column of the top data row becomes current, which
    // emits gridCellSelected with that column and row 1 unless signals are blocked.
    if (currentRow() < 0) {
        const auto firstSelectable = std::find_if(m_columns.begin(), m_columns.end(), [](const TGridColumn &c) {
            return c.access != CellAccess::Fixed;
        });
        if (firstSelectable != m_columns.end())
            setCurrentCell(0, int(firstSelectable - m_columns.begin()));
    }
}

// The corner (0, 0) maps to item(-1, -1), which is null, so it reads as empty text and id 0 and
// ignores writes.
QTableWidgetItem *TProfileGrid::cellItem(int column, int row) const
{
    if (row == 0 && column > 0)
        return horizontalHeaderItem(column - 1);
    if (column == 0 && row > 0)
        return verticalHeaderItem(row - 1);
    return item(row - 1, column - 1);
}

QString TProfileGrid::cellText(int column, int row) const
{
    const QTableWidgetItem *cell = cellItem(column, row);
    return cell ? cell->text() : QString();
}

void TProfileGrid::setCellText(int column, int row, const QString &text)
{
    if (QTableWidgetItem *cell = cellItem(column, row))
        cell->setText(text);
}

qint32 TProfileGrid::cellId(int column, int row) const
{
    const QTableWidgetItem *cell = cellItem(column, row);
    // A cell that never got an id converts to 0.
    return cell ? cell->data(IdRole).toInt() : 0;
}

void TProfileGrid::setCellId(int column, int row, qint32 id)
{
    if (QTableWidgetItem *cell = cellItem(column, row))
        cell->setData(IdRole, id);
}

void TProfileGrid::setCurrentGridCell(int column, int row)
{
    // Grid (1, 1) is model cell (0, 0), the top-left data cell.
    setCurrentCell(row - 1, column - 1);
}

void TProfileGrid::commitEdit()
{
    // The delegate's pointer is a QPointer, so it is null once the editor has been destroyed.
    if (QWidget *editor = m_delegate->openEditor()) {
        commitData(editor);
        // NoHint closes the editor without moving the current cell.
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void TProfileGrid::resizeEvent(QResizeEvent *event)
{
    // The base handler runs first so the new width is in force before the last column is sized.
    QTableWidget::resizeEvent(event);
    fillLastColumn();
}

void TProfileGrid::fillLastColumn()
{
    // With a 20-pixel number column, one 100-pixel column before the last and a grid 300 pixels
    // wide: others = 20 + 15 + 100 = 135, so the last column becomes 165 pixels; it is never set
    // below 0.
    int others = numberColumnWidth() + ScrollBarAllowance;
    for (int c = 0; c + 1 < columnCount(); ++c)
        others += columnWidth(c);
    setColumnWidth(columnCount() - 1, qMax(width() - others, 0));
}

int TProfileGrid::numberColumnWidth() const
{
    return verticalHeader()->width();
}
