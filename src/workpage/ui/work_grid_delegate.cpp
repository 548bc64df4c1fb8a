/*
 * Paints each grid column its own way. The number column sits on the header gradient, and the
 * current row is bold with a star. The tag column uses each tag's own typeface, style, colour and
 * highlight box, and in merged mode adds a grey bold occurrence count. The value column is grey
 * when empty and on a blue gradient when selected. Every row is read through WorkGridModel's
 * display, label and occurrence roles, and multi-line values are flattened to one line.
 * createEditor refuses an inline editor for a value holding a line break. WorkGridHeader draws the
 * titles on the same gradient.
 */
#include "workpage/ui/work_grid_delegate.h"

#include "common/ui/draw_gradient.h"
#include "engine/labels/label_font.h"
#include "engine/labels/word_label.h"
#include "workpage/ui/label_grid.h"
#include "workpage/ui/work_grid_model.h"

#include <QLineEdit>
#include <QPainter>

namespace {

const QColor kCellColor(0xFC, 0xFC, 0xFC);
const QColor kEmptyValueColor(0xEE, 0xEE, 0xEE);
const QColor kCountColor(0x82, 0x82, 0x82);
constexpr int kTextInset = 3;

// Multi-line values show on one line, "|" where the line breaks are.
QString oneLine(QString text)
{
    // Only "\r\n" pairs become "|": "a\r\nb" draws as "a|b", but a lone "\n" or "\r" is left in
    // the text.
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("|"));
}

void drawText(QPainter &painter, const QRect &rect, const QString &text)
{
    // Only the left and top edges move in, so a long text runs on to the cell's right border and
    // is clipped there.
    const QRect inner = rect.adjusted(kTextInset, kTextInset, 0, 0);
    painter.drawText(inner, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
}

TWordLabel *rowLabel(const QModelIndex &index)
{
    // The model hands the tag over as a void pointer; the blank row of a job without rows gives
    // null, which every caller checks.
    return static_cast<TWordLabel *>(index.data(WorkGridModel::LabelRole).value<void *>());
}

} // namespace

QFont labelDisplayFont(const TLabelFont &font)
{
    // Only the typeface and the four styles come from the tag. The size is always 8 points, so
    // rows keep one height whatever size the tag has.
    QFont f(font.Name());
    f.setPointSize(8);
    f.setBold(font.HasStyle(TFontStyle::Bold));
    f.setItalic(font.HasStyle(TFontStyle::Italic));
    f.setUnderline(font.HasStyle(TFontStyle::Underline));
    f.setStrikeOut(font.HasStyle(TFontStyle::StrikeOut));
    return f;
}

QColor wordColorToQColor(quint32 color)
{
    // Any set bit in the top byte, as in the automatic colour, gives black. Otherwise the low byte
    // is red, the next green and the next blue: 0x00FF8000 gives red 0x00, green 0x80, blue 0xFF.
    if (color & 0xFF000000u)
        return Qt::black;
    return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

void paintHeaderGradient(QPainter &painter, const QRect &rect)
{
    DrawGradient(painter, rect, 256, QColor(0xD2, 0xE3, 0xFA), QColor(0xC2, 0xD7, 0xF1),
                 GradientDirection::TopToBottom);
}

WorkGridDelegate::WorkGridDelegate(std::function<bool()> merged, QObject *parent)
    : QStyledItemDelegate(parent), m_merged(std::move(merged))
{
}

void WorkGridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                             const QModelIndex &index) const
{
    const QRect &rect = option.rect;
    const QString text = index.data(Qt::DisplayRole).toString();
    painter->save();
    if (index.column() == WorkGridModel::NumberColumn) {
        paintHeaderGradient(*painter, rect);
        const auto *grid = qobject_cast<const TLabelGrid *>(option.widget);
        // currentRow counts from 1 and index.row from 0, hence the +1. The blank row has empty
        // text, so it is never drawn as current.
        const bool current = grid && grid->currentRow() == index.row() + 1 && !text.isEmpty();
        QFont font = option.font;
        font.setBold(current);
        painter->setFont(font);
        painter->setPen(Qt::black);
        // Bold and a trailing star mark the current row, e.g. "4*".
        drawText(*painter, rect, current ? text + QLatin1Char('*') : text);
    } else if (index.column() == WorkGridModel::TagsColumn) {
        painter->fillRect(rect, kCellColor);
        paintTag(*painter, rect, index);
    } else {
        const bool selected = option.state.testFlag(QStyle::State_Selected);
        // Only the values column is selectable (see the model's flags), so only value cells ever
        // get the selection gradient.
        if (selected)
            DrawGradient(*painter, rect, 256, QColor(0xAB, 0xBA, 0xD8), QColor(0xE4, 0xE8, 0xEF),
                         GradientDirection::TopToBottom);
        else
            painter->fillRect(rect, text.isEmpty() ? kEmptyValueColor : kCellColor);
        painter->setFont(option.font);
        painter->setPen(option.palette.color(QPalette::Text));
        // Values use the palette's text colour; only tag names take their own colours.
        drawText(*painter, rect, oneLine(text));
    }
    // Drawn last, so the cell's content cannot cover the vertical divider on its right edge.
    painter->setPen(option.palette.color(QPalette::Mid));
    painter->drawLine(rect.topRight(), rect.bottomRight());
    painter->restore();
}

void WorkGridDelegate::paintTag(QPainter &painter, const QRect &rect, const QModelIndex &index) const
{
    const TWordLabel *label = rowLabel(index);
    const QString text = oneLine(index.data(Qt::DisplayRole).toString());
    // A row without a tag is drawn in the painter's current font, with no highlight box and no
    // count.
    if (!label) {
        drawText(painter, rect, text);
        return;
    }
    const QFont font = labelDisplayFont(label->Font());
    // The highlight box is as wide as the measured name plus one pixel and inset 2 pixels at left,
    // top and bottom. It hugs the name instead of filling the cell.
    const int width = QFontMetrics(font).horizontalAdvance(text);
    const quint32 background = label->BackgroundColor();
    // The no-colour value paints a white box instead of passing through the colour conversion.
    const QColor box = background == kNoColor ? QColor(Qt::white) : wordColorToQColor(background);
    painter.fillRect(QRect(rect.left() + 2, rect.top() + 2, width + 1, rect.height() - 4), box);
    painter.setFont(font);
    painter.setPen(wordColorToQColor(label->Font().Color()));
    drawText(painter, rect, text);
    // With no callback, or outside merged mode, the name alone is shown.
    if (!m_merged || !m_merged())
        return;
    // The count keeps the tag's typeface and 8-point size but is always bold, without italic,
    // underline or strike-out, so it cannot be mistaken for part of the name.
    QFont countFont = font;
    countFont.setBold(true);
    countFont.setItalic(false);
    countFont.setUnderline(false);
    countFont.setStrikeOut(false);
    painter.setFont(countFont);
    painter.setPen(kCountColor);
    const int count = index.data(WorkGridModel::OccurrencesRole).toInt();
    // Placed 8 pixels past the name's width. For a name 40 pixels wide, "(3)" starts 48 pixels
    // from the cell's left edge.
    painter.drawText(rect.adjusted(width + 8, kTextInset, 0, 0),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                     QStringLiteral("(%1)").arg(count));
}

QWidget *WorkGridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                        const QModelIndex &index) const
{
    // A one-line editor would lose the line breaks of a multi-line value,
    // which only the value editor dialog edits.
    if (index.data(Qt::EditRole).toString().contains(QLatin1Char('\n')))
        return nullptr;
    // For a single-line value the standard line editor is used, given an accessible name.
    QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
    editor->setAccessibleName(QStringLiteral("Value"));
    return editor;
}

WorkGridHeader::WorkGridHeader(QWidget *parent) : QHeaderView(Qt::Horizontal, parent) {}

void WorkGridHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    painter->save();
    paintHeaderGradient(*painter, rect);
    QFont font = painter->font();
    font.setBold(true);
    painter->setFont(font);
    painter->setPen(Qt::black);
    // Without a model the section keeps its gradient but shows no title.
    drawText(*painter, rect, model() ? model()->headerData(logicalIndex, Qt::Horizontal).toString()
                                     : QString());
    painter->setPen(palette().color(QPalette::Mid));
    painter->drawLine(rect.topRight(), rect.bottomRight());
    // Unlike body cells, header sections also get a bottom line that separates them from the first
    // row.
    painter->drawLine(rect.bottomLeft(), rect.bottomRight());
    painter->restore();
}
