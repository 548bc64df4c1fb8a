#pragma once
// Draws each entry of a font-name list in the family it names, so the user
// sees the typeface before choosing it.

#include <QStyledItemDelegate>

class FontFamilyDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
