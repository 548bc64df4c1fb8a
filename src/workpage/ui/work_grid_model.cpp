/*
 * Shows a FillJob's rows as a three-column table, reading names, values and tags from the job on
 * every call instead of caching them. Only each tag's occurrence count is kept, computed when
 * setJob attaches a job. Edits go back into the job through setData. When the job changes behind
 * the model, its owner calls rowsReplaced for new rows or valuesChanged for new values. The
 * read-only flag withholds editability while a job works on the rows.
 */
#include "workpage/ui/work_grid_model.h"

#include "app/fill/fill_job.h"
#include "engine/labels/labels_list.h"
#include "engine/labels/word_label.h"

WorkGridModel::WorkGridModel(QObject *parent) : QAbstractTableModel(parent) {}

void WorkGridModel::setJob(FillJob *job)
{
    beginResetModel();
    m_job = job;
    // Counted inside the reset, so views never see the new job paired with the old counts.
    countOccurrences();
    endResetModel();
}

void WorkGridModel::rowsReplaced()
{
    beginResetModel();
    endResetModel();
}

void WorkGridModel::valuesChanged()
{
    if (rowCount() > 0)
        emit dataChanged(index(0, ValuesColumn), index(rowCount() - 1, ValuesColumn));
}

void WorkGridModel::countOccurrences()
{
    m_occurrences.clear();
    if (!m_job)
        return;
    // Counted by the tags' text, without copying it, then kept per tag.
    QHash<QStringView, int> counts;
    // The first pass totals each distinct name: tags Company, Name, Company give Company 2 and
    // Name 1. The second pass stores a total per tag, so both Company tags hold 2.
    for (const TWordLabel *label : m_job->Labels())
        ++counts[label->LabelNameView()];
    for (const TWordLabel *label : m_job->Labels())
        m_occurrences.insert(label, counts.value(label->LabelNameView()));
}

TWordLabel *WorkGridModel::label(int row) const
{
    // A row outside the job's range, or any row without a job, has no tag. This includes row 0 of
    // an empty job, which is the blank row.
    if (!m_job || row < 0 || row >= m_job->RowCount())
        return nullptr;
    return m_job->RowLabel(row);
}

int WorkGridModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    // Never fewer than one row, so a missing or empty job still shows one blank row for the view
    // to draw.
    return m_job && m_job->RowCount() > 0 ? m_job->RowCount() : 1;
}

int WorkGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 3;
}

QString WorkGridModel::text(int row, int column) const
{
    // The blank row is empty in every column, its number included.
    if (!label(row))
        return QString();
    switch (column) {
    case NumberColumn:
        // Numbers are shown from 1 while model rows count from 0.
        return QString::number(row + 1);
    case TagsColumn:
        return m_job->RowName(row);
    default:
        return m_job->RowValue(row);
    }
}

QVariant WorkGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    const int row = index.row();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return text(row, index.column());
    case Qt::ToolTipRole: {
        const QString t = text(row, index.column());
        // Row numbers and empty cells get no tooltip.
        return index.column() == NumberColumn || t.isEmpty() ? QVariant() : QVariant(t);
    }
    case Qt::AccessibleTextRole:
        // A screen reader hears a value together with its tag, e.g. "Company: Acme".
        if (index.column() == ValuesColumn && label(row))
            return QStringLiteral("%1: %2").arg(m_job->RowName(row), m_job->RowValue(row));
        return text(row, index.column());
    case LabelRole:
        return QVariant::fromValue(static_cast<void *>(label(row)));
    case OccurrencesRole: {
        const TWordLabel *l = label(row);
        // -1 marks a row without a tag, so it cannot be confused with a count, which is at least
        // 1.
        return l ? m_occurrences.value(l) : -1;
    }
    default:
        return QVariant();
    }
}

bool WorkGridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // flags() withholds editability for the number and tag columns, the blank row and read-only
    // mode. Past this check a tag exists, so m_job is set.
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    m_job->SetRowValue(index.row(), value.toString());
    emit dataChanged(index, index);
    return true;
}

Qt::ItemFlags WorkGridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled;
    if (index.column() == ValuesColumn) {
        f |= Qt::ItemIsSelectable;
        if (!m_readOnly && label(index.row()))
            f |= Qt::ItemIsEditable;
    }
    return f;
}

QVariant WorkGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    static const char *const titles[] = {"N", "Tags", "Values"};
    // A section outside 0 to 2 gets no title.
    return section >= 0 && section < 3 ? QVariant(QString::fromLatin1(titles[section])) : QVariant();
}
