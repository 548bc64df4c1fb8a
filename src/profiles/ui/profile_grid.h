#pragma once
// The string grid of the profiles editor. Cells are addressed as the editor
// thinks of them: row 0 holds the column captions and column 0 the row
// numbers (both shown as fixed headers), data rows and columns count from 1.
// A data cell can carry a record id, kept with the cell and never shown.

#include <QList>
#include <QTableWidget>

class TGridCellDelegate;

enum class CellAccess {
    Fixed,      // shown only: never the current cell
    Selectable, // can be the current cell, not typed into
    Editable,   // typed into in place
};

struct TGridColumn {
    QString caption;
    int width;          // pixels; the last column takes what the others leave
    CellAccess access;
};

class TProfileGrid final : public QTableWidget {
    Q_OBJECT
public:
    // `columns` are the data columns 1, 2, ...; cells of grid column
    // `boldColumn` are drawn in bold (-1: none). Starts with one empty data row.
    TProfileGrid(const QList<TGridColumn> &columns, int boldColumn, QWidget *parent = nullptr);

    // Rows including the caption row; at least 2.
    int gridRowCount() const { return rowCount() + 1; }
    void setGridRowCount(int rows);
    int gridColumnCount() const { return columnCount() + 1; }

    QString cellText(int column, int row) const;
    void setCellText(int column, int row, const QString &text);
    // 0 when the cell carries no id.
    qint32 cellId(int column, int row) const;
    void setCellId(int column, int row, qint32 id);

    // The current cell in grid coordinates; 0 when there is none.
    int currentGridRow() const { return currentRow() + 1; }
    int currentGridColumn() const { return currentColumn() + 1; }
    void setCurrentGridCell(int column, int row);

    // Writes the text of an open in-cell editor into its cell and closes it.
    void commitEdit();

    // Height of every cell, grid line not counted; the number column is this
    // wide at least, and wider when two-digit numbers need it.
    static constexpr int RowHeight = 16;
    static constexpr int NumberColumnWidth = 15;
    int numberColumnWidth() const;

signals:
    // The user or the program moved the current cell to (column, row).
    void gridCellSelected(int column, int row);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QTableWidgetItem *cellItem(int column, int row) const;
    void fillLastColumn();

    QList<TGridColumn> m_columns;
    TGridCellDelegate *m_delegate;
};
