#pragma once
// A fully read query result: column names and rows of values. Values are kept
// as the bytes SQLite gave (UTF-8 text, or raw bytes for a "BLOB" column) and
// read as text, numbers or a byte stream.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

class QBuffer;
class TSQLiteDB;

class TSQLiteResult {
public:
    explicit TSQLiteResult(TSQLiteDB *owner = nullptr);
    virtual ~TSQLiteResult();
    TSQLiteResult(const TSQLiteResult &) = delete;
    TSQLiteResult &operator=(const TSQLiteResult &) = delete;

    // Empties names and rows.
    virtual void Clear();

    TSQLiteDB *Owner() const { return m_owner; }
    int FieldCount() const { return int(m_names.size()); }
    int RowCount() const { return int(m_rows.size()); }

    // Empty text when `index` is out of range.
    QString GetFieldNames(int index) const;
    // Position of `name` ignoring letter case, -1 when absent.
    int GetFieldIndex(const QString &name) const;

    // Out-of-range positions give empty text, 0, 0.0 or null; text that is not
    // a number gives 0 (numbers are read with "." as the decimal separator).
    QString GetAsString(int fieldIndex, int row) const;
    qint32 GetAsInt(int fieldIndex, int row) const;
    qint64 GetAsInt64(int fieldIndex, int row) const;
    double GetAsDouble(int fieldIndex, int row) const;
    // A new buffer holding the value's bytes, positioned at its end.
    std::unique_ptr<QBuffer> GetAsBLOB(int fieldIndex, int row) const;

    QString GetAsStringByName(const QString &name, int row) const;
    qint32 GetAsIntByName(const QString &name, int row) const;
    qint64 GetAsInt64ByName(const QString &name, int row) const;
    double GetAsDoubleByName(const QString &name, int row) const;
    std::unique_ptr<QBuffer> GetAsBLOBByName(const QString &name, int row) const;

    // Removes that row; nothing when out of range.
    void Delete(int row);
    // Strips every column name up to and including its last ".".
    void RemoveTableNames();

protected:
    friend class TSQLiteDB;
    void SetOwner(TSQLiteDB *owner) { m_owner = owner; }
    void AddFieldName(const QString &name);
    void AddRow();
    // Appends to the last row, adding a row when there is none.
    void AddValue(const QByteArray &bytes);
    void ClearRow(int row);

private:
    const QByteArray *value(int fieldIndex, int row) const;

    TSQLiteDB *m_owner;
    QStringList m_names;
    QList<QList<QByteArray>> m_rows;
};
