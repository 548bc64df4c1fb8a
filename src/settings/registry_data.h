#pragma once
// The contents of the registry stand-in in memory (keys under the current
// user's hive, each with its typed values in first-written order) and their
// text form, the .reg export format.

#include "common/qm_error.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <optional>

// A failure of the registry stand-in: a value of the wrong type, a missing
// value, a settings file that cannot be read or written.
class ERegistryException : public QmError {
public:
    using QmError::QmError;
};

struct RegistryValue {
    // Kept: a value of a type the program does not interpret (binary,
    // expandable or multiple strings, qword...), held as the text after "="
    // exactly as the file had it, continuation lines joined by "\n".
    enum class Type { String, Integer, Kept };

    QString name;
    Type type = Type::String;
    QString text;
    qint32 number = 0;

    bool operator==(const RegistryValue &) const = default;
};

// A key and its values. Names are looked up through a hash of their
// case-folded form, so that files with many thousands of values stay fast.
class RegistryKey {
public:
    RegistryKey() = default;
    explicit RegistryKey(const QStringList &path) : path(path) {}

    QStringList path;   // components below HKEY_CURRENT_USER, as first written

    const QList<RegistryValue> &values() const { return m_values; }
    RegistryValue *value(const QString &name);
    const RegistryValue *value(const QString &name) const;
    // Stores `v`; a value of the same name keeps its place and the case of its name.
    void setValue(const RegistryValue &v);
    bool removeValue(const QString &name);

    bool operator==(const RegistryKey &) const = default;

private:
    QList<RegistryValue> m_values;          // in first-written order
    QHash<QString, qsizetype> m_positions;  // folded name -> index in m_values
};

// Names of keys and values are compared without regard to letter case.
class RegistryData {
public:
    // Splits "\SOFTWARE\qmere" or "SOFTWARE\qmere\" into its components.
    static QStringList splitPath(const QString &path);

    RegistryKey *key(const QStringList &path);
    const RegistryKey *key(const QStringList &path) const;
    // The key at `path`, created with every missing parent.
    RegistryKey &createKey(const QStringList &path);

    const QList<RegistryKey> &keys() const { return m_keys; }
    bool operator==(const RegistryData &) const = default;

    QByteArray toRegFile() const;
    // Parses the text of a .reg file; on failure returns nothing and sets
    // `error` to what is wrong and on which line.
    static std::optional<RegistryData> fromRegFile(const QByteArray &bytes, QString &error);

private:
    QList<RegistryKey> m_keys;             // parents before their children
    QHash<QString, qsizetype> m_positions; // folded path -> index in m_keys
};

// The form under which a key or value name is looked up: equal for names
// that differ only in letter case.
QString foldedRegistryName(QStringView name);
