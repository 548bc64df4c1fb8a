#pragma once
// The current user's registry, kept in one .reg file shared by every process
// of the program. Each write re-reads the file under a lock, changes it and
// replaces it atomically; each read picks up changes other processes made.
// A file that cannot be read or written never stops the program: the
// registry goes on in memory with what it has, and says so once.

#include "settings/registry_data.h"

#include <QString>
#include <QStringList>
#include <functional>

class TRegistry {
public:
    // The file at `filePath`, or the user's registry file when empty.
    explicit TRegistry(const QString &filePath = QString());

    // $XDG_CONFIG_HOME/quillmere/registry.reg (~/.config/quillmere/ when unset).
    static QString defaultFilePath();
    QString FilePath() const { return m_path; }

    // Opens `key` ("\SOFTWARE\qmere" from the root, or relative to the open
    // key), creating it when `canCreate`; false when it does not exist.
    bool OpenKey(const QString &key, bool canCreate);
    void CloseKey();
    QString CurrentPath() const;
    bool KeyExists(const QString &key);

    // Values of the open key; names are compared without regard to case.
    bool ValueExists(const QString &name);
    QStringList GetValueNames();   // in the order they were first written
    // A missing value reads as empty; a value of another type raises.
    QString ReadString(const QString &name);
    // A missing value or a value of another type raises.
    qint32 ReadInteger(const QString &name);
    // A name holding a line break or a null character cannot be stored and raises.
    void WriteString(const QString &name, const QString &value);
    void WriteInteger(const QString &name, qint32 value);
    bool DeleteValue(const QString &name);

private:
    struct FileStamp {
        bool exists = false;
        quint64 device = 0, inode = 0;
        qint64 size = 0, modifiedNs = 0;
        bool operator==(const FileStamp &) const = default;
    };

    FileStamp stampOfFile() const;
    QStringList resolve(const QString &key) const;
    const RegistryData &current();
    const RegistryKey &openKey();
    // Reloads the file when it changed (always when `force`); an unparsable
    // file is set aside and the text of the warning returned.
    QString reload(bool force, bool locked);
    QString setAside(const QString &reason);
    // Stops using the file for the rest of the session; returns the warning
    // to show, or nothing when this file was already reported.
    QString keepInMemory(const QString &reason);
    void modify(const std::function<void(RegistryData &)> &change);
    QString write(const std::function<void(RegistryData &)> &change);
    void warn(const QString &warning) const;
    void checkName(const QString &name) const;

    QString m_path;
    RegistryData m_data;
    FileStamp m_stamp;
    bool m_loaded = false;
    bool m_sessionOnly = false;
    QStringList m_currentKey;
    bool m_keyOpen = false;
};
