/*
 * Keeps a result as a list of column names and a list of rows of raw bytes. TSQLiteDB and
 * TSQLiteIterator fill it through AddFieldName, AddRow and AddValue. Every getter goes through
 * value(), which checks bounds, so a bad index or an unknown name yields an empty default. The
 * numeric getters parse the trimmed bytes and return 0 when parsing fails.
 */
#include "profiles/sqlite_result.h"

#include <QBuffer>

TSQLiteResult::TSQLiteResult(TSQLiteDB *owner) : m_owner(owner) {}

TSQLiteResult::~TSQLiteResult() = default;

void TSQLiteResult::Clear()
{
    m_names.clear();
    m_rows.clear();
}

QString TSQLiteResult::GetFieldNames(int index) const
{
    return index >= 0 && index < FieldCount() ? m_names[index] : QString();
}

int TSQLiteResult::GetFieldIndex(const QString &name) const
{
    // The first match wins, so with duplicate names the earliest column is used.
    for (int i = 0; i < FieldCount(); ++i)
        if (m_names[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

const QByteArray *TSQLiteResult::value(int fieldIndex, int row) const
{
    if (row < 0 || row >= RowCount() || fieldIndex < 0 || fieldIndex >= FieldCount())
        return nullptr;
    const QList<QByteArray> &values = m_rows[row];
    // A row filled by hand may be shorter than the name list.
    return fieldIndex < values.size() ? &values[fieldIndex] : nullptr;
}

QString TSQLiteResult::GetAsString(int fieldIndex, int row) const
{
    const QByteArray *v = value(fieldIndex, row);
    return v ? QString::fromUtf8(*v) : QString();
}

qint32 TSQLiteResult::GetAsInt(int fieldIndex, int row) const
{
    const QByteArray *v = value(fieldIndex, row);
    bool ok = false;
    // Parsing is base 10 after trimming: " 42 " gives 42, while "12abc" or a value beyond qint32
    // sets ok to false and gives 0.
    const qint32 n = v ? v->trimmed().toInt(&ok, 10) : 0;
    return ok ? n : 0;
}

qint64 TSQLiteResult::GetAsInt64(int fieldIndex, int row) const
{
    const QByteArray *v = value(fieldIndex, row);
    bool ok = false;
    const qint64 n = v ? v->trimmed().toLongLong(&ok, 10) : 0;
    return ok ? n : 0;
}

double TSQLiteResult::GetAsDouble(int fieldIndex, int row) const
{
    const QByteArray *v = value(fieldIndex, row);
    bool ok = false;
    const double d = v ? v->trimmed().toDouble(&ok) : 0.0;
    return ok ? d : 0.0;
}

std::unique_ptr<QBuffer> TSQLiteResult::GetAsBLOB(int fieldIndex, int row) const
{
    const QByteArray *v = value(fieldIndex, row);
    if (!v)
        return nullptr;
    auto stream = std::make_unique<QBuffer>();
    stream->open(QIODevice::ReadWrite);
    // After the write the buffer sits at its end, so a reader must seek(0) first.
    stream->write(*v);
    return stream;
}

QString TSQLiteResult::GetAsStringByName(const QString &name, int row) const
{
    // An unknown name gives index -1, which value() rejects, so the default comes back.
    return GetAsString(GetFieldIndex(name), row);
}

qint32 TSQLiteResult::GetAsIntByName(const QString &name, int row) const
{
    return GetAsInt(GetFieldIndex(name), row);
}

qint64 TSQLiteResult::GetAsInt64ByName(const QString &name, int row) const
{
    return GetAsInt64(GetFieldIndex(name), row);
}

double TSQLiteResult::GetAsDoubleByName(const QString &name, int row) const
{
    return GetAsDouble(GetFieldIndex(name), row);
}

std::unique_ptr<QBuffer> TSQLiteResult::GetAsBLOBByName(const QString &name, int row) const
{
    return GetAsBLOB(GetFieldIndex(name), row);
}

void TSQLiteResult::Delete(int row)
{
    if (row >= 0 && row < RowCount())
        m_rows.removeAt(row);
}

void TSQLiteResult::RemoveTableNames()
{
    for (QString &name : m_names) {
        // Only the text after the last dot is kept, so "main.t.col" becomes "col"; a name without
        // a dot is left unchanged.
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        if (dot >= 0)
            name = name.mid(dot + 1);
    }
}

void TSQLiteResult::AddFieldName(const QString &name)
{
    m_names.append(name);
}

void TSQLiteResult::AddRow()
{
    m_rows.append(QList<QByteArray>());
}

void TSQLiteResult::AddValue(const QByteArray &bytes)
{
    // Values are appended to the last row, so they must come in column order after AddRow.
    if (m_rows.isEmpty())
        AddRow();
    m_rows.last().append(bytes);
}

void TSQLiteResult::ClearRow(int row)
{
    // There is no bounds check here: the caller must pass an existing row, as TSQLiteIterator does
    // by calling it only when RowCount is above 0.
    m_rows[row].clear();
}
