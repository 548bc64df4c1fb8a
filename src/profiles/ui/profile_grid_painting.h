#pragma once
// How the profile editor's grids look: headers (the caption row and the
// number column) on a blue band gradient, data cells on near-white with the
// selected cell on a gradient of its own, a line along each cell's right edge.

#include <QHeaderView>
#include <QPointer>
#include <QStyledItemDelegate>

class TGridHeaderView final : public QHeaderView {
    Q_OBJECT
public:
    TGridHeaderView(Qt::Orientation orientation, QWidget *parent);

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
};

class TGridCellDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    // Cells of `boldColumn` (a model column; -1 for none) are drawn in bold.
    TGridCellDelegate(int boldColumn, QObject *parent);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;

    // The in-cell editor while one is open, else nullptr.
    QWidget *openEditor() const { return m_editor; }

private:
    int m_boldColumn;
    mutable QPointer<QWidget> m_editor;
};
