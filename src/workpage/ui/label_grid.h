#pragma once
// The tag grid: a table view whose current cell can only move where the
// owner's select-cell check allows. Mouse, keyboard and programmatic moves
// all go through that one check before anything changes, cellSelected
// follows each move, and the selection is always the current cell alone.

#include <QTableView>
#include <functional>

class TLabelGrid final : public QTableView {
    Q_OBJECT
public:
    // Asked before the current cell moves to (column, row), row counted from
    // 1 as the grid shows it; false refuses the move.
    using SelectCellCheck = std::function<bool(int column, int row)>;

    explicit TLabelGrid(QWidget *parent = nullptr);

    void setModel(QAbstractItemModel *model) override;
    void setSelectCellCheck(SelectCellCheck check) { m_check = std::move(check); }
    // Makes (column, row) current through the check, row counted from 1.
    void selectCell(int column, int row);

    bool canSelect(const QModelIndex &index) const;
    // Commits and closes an in-cell editor, if one is open.
    void finishEditing();
    // The grid row of the current cell, counted from 1; 0 when there is none.
    int currentRow() const;

signals:
    // The current cell moved to (column, row), row counted from 1.
    void cellSelected(int column, int row);
    // A double-click anywhere on the body; it edits the current value.
    void cellDoubleClicked();

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

private:
    SelectCellCheck m_check;
};
