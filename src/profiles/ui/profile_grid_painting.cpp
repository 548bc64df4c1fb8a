/*
 * Paints the profile grids by hand. TGridHeaderView draws each header section as a top-to-bottom
 * gradient with its header text and lines along its right and bottom edges. TGridCellDelegate
 * fills each data cell, lays a gradient under the selected one, draws the text in bold for one
 * model column only and adds a right edge line. Both clip to the cell and restore the painter
 * state when done, and the delegate remembers the editor it last created so the grid can commit
 * it.
 */
#include "profiles/ui/profile_grid_painting.h"

#include "common/ui/draw_gradient.h"

#include <QPainter>

namespace {

const int GradientBands = 256;
const QColor HeaderTop(0xD2, 0xE3, 0xFA);
const QColor HeaderBottom(0xC2, 0xD7, 0xF1);
const QColor CellBackground(0xFC, 0xFC, 0xFC);
const QColor SelectedTop(0xAB, 0xBA, 0xD8);
const QColor SelectedBottom(0xE4, 0xE8, 0xEF);
const QColor EdgeLine(0xA0, 0xA0, 0xA0);
// Cell text starts this far right of and below the cell's top-left corner.
const QPoint TextOffset(3, 3);

// Text is drawn as one line from the inset corner; the clip set by the caller cuts off text wider
// than the cell.
void drawCellText(QPainter &painter, const QRect &rect, const QString &text)
{
    painter.setPen(Qt::black);
    painter.drawText(rect.adjusted(TextOffset.x(), TextOffset.y(), 0, 0),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
}

void drawRightEdge(QPainter &painter, const QRect &rect)
{
    painter.setPen(EdgeLine);
    // A QRect's topRight and bottomRight lie on its last pixel column, so the line stays inside
    // the cell.
    painter.drawLine(rect.topRight(), rect.bottomRight());
}

} // namespace

TGridHeaderView::TGridHeaderView(Qt::Orientation orientation, QWidget *parent)
    : QHeaderView(orientation, parent)
{
    // Sections neither react to clicks nor highlight with the current cell, so headers stay static
    // captions.
    setSectionsClickable(false);
    setHighlightSections(false);
}

void TGridHeaderView::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    painter->save();
    painter->setClipRect(rect);
    DrawGradient(*painter, rect, GradientBands, HeaderTop, HeaderBottom, GradientDirection::TopToBottom);
    // The header text comes from the model, which is where the grid's header items live.
    drawCellText(*painter, rect, model()->headerData(logicalIndex, orientation()).toString());
    drawRightEdge(*painter, rect);
    painter->setPen(EdgeLine);
    // Header sections also get a bottom line, which data cells do not.
    painter->drawLine(rect.bottomLeft(), rect.bottomRight());
    painter->restore();
}

TGridCellDelegate::TGridCellDelegate(int boldColumn, QObject *parent)
    : QStyledItemDelegate(parent), m_boldColumn(boldColumn)
{
}

void TGridCellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const
{
    const QRect &rect = option.rect;
    painter->save();
    painter->setClipRect(rect);
    // Every cell is filled first, so unselected cells show the flat near-white background.
    painter->fillRect(rect, CellBackground);
    if (option.state & QStyle::State_Selected)
        DrawGradient(*painter, rect, GradientBands, SelectedTop, SelectedBottom, GradientDirection::TopToBottom);
    QFont font = option.font;
    // setBold(false) on the other columns also clears any bold the option's font carried.
    font.setBold(index.column() == m_boldColumn);
    painter->setFont(font);
    drawCellText(*painter, rect, index.data(Qt::DisplayRole).toString());
    drawRightEdge(*painter, rect);
    painter->restore();
}

QWidget *TGridCellDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                         const QModelIndex &index) const
{
    QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
    // createEditor is const, hence the mutable member; being a QPointer, it clears itself when the
    // view destroys the editor.
    m_editor = editor;
    return editor;
}
