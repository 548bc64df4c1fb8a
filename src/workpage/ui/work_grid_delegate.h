#pragma once
// Paints the tag grid's cells: row numbers and headers on a gradient, each
// tag name in its own font on its highlight colour, empty values grey, the
// current value on the selection gradient, and in merged mode how often each
// tag occurs.

#include <QHeaderView>
#include <QStyledItemDelegate>
#include <functional>

class TLabelFont;

// The font a tag name is drawn in: its own typeface and style at 8 points.
QFont labelDisplayFont(const TLabelFont &font);
// A colour of the word-processor layout (red in the low byte) as a QColor;
// the "automatic" colour reads as black.
QColor wordColorToQColor(quint32 color);

class WorkGridDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    // `merged` tells whether the grid shows one row per distinct tag.
    explicit WorkGridDelegate(std::function<bool()> merged, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;

private:
    void paintTag(QPainter &painter, const QRect &rect, const QModelIndex &index) const;

    std::function<bool()> m_merged;
};

// The grid's column titles, bold on the header gradient.
class WorkGridHeader final : public QHeaderView {
    Q_OBJECT
public:
    explicit WorkGridHeader(QWidget *parent = nullptr);

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
};

// The header gradient, shared by the titles and the row numbers.
void paintHeaderGradient(QPainter &painter, const QRect &rect);
