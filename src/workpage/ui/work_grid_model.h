#pragma once
// The rows of the tag grid over a fill job: column 0 the row number, column 1
// the tag's name, column 2 its value. A job without rows shows one blank row.

#include <QAbstractTableModel>
#include <QHash>

class FillJob;
class TWordLabel;

class WorkGridModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { NumberColumn = 0, TagsColumn = 1, ValuesColumn = 2 };
    enum Role {
        LabelRole = Qt::UserRole + 1,   // the row's TWordLabel*, or null
        OccurrencesRole,                // how often the row's tag occurs in the template, -1 without a tag
    };

    explicit WorkGridModel(QObject *parent = nullptr);

    // Shows the rows of `job` (not owned; null for none).
    void setJob(FillJob *job);
    FillJob *job() const { return m_job; }
    // Rebuilt rows, after the job's rows changed as a whole.
    void rowsReplaced();
    // Repaints every row after values changed in the job.
    void valuesChanged();

    // While true (a job reads the rows), no value can be edited.
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }

    TWordLabel *label(int row) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QString text(int row, int column) const;
    void countOccurrences();

    FillJob *m_job = nullptr;
    bool m_readOnly = false;
    QHash<const TWordLabel *, int> m_occurrences;   // each tag's number of tags with its text
};
