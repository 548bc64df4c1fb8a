/*
 * Paints each entry of a font list in the family its own text names, while every entry keeps the
 * height of the list's own font.
 */
#include "app/ui/font_family_delegate.h"

#include <QPainter>

void FontFamilyDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                               const QModelIndex &index) const
{
    // A copy, so the option Qt passes in keeps its font for the entries drawn after this one.
    QStyleOptionViewItem own(option);
    initStyleOption(&own, index);
    own.font.setFamily(index.data(Qt::DisplayRole).toString());
    QStyledItemDelegate::paint(painter, own, index);
}

QSize FontFamilyDelegate::sizeHint(const QStyleOptionViewItem &option,
                                   const QModelIndex &index) const
{
    // Every entry gets the height of the list's own font, whatever its family.
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(option.fontMetrics.height() + 4);
    return size;
}
