/*
 * Reads go through current(), which reparses the file only when its stat stamp (device, inode,
 * size, modification time in nanoseconds) differs from the last one seen. Writes go through
 * write(), which takes the sibling ".lock" file, forces a reload, applies the change and commits
 * it with QSaveFile. Every failure ends either in keepInMemory, which switches this object to
 * session-only use, or in setAside, which renames an unparsable file and starts from empty data.
 * Warnings come back as strings and reach the user through warn. The key and value methods resolve
 * names against the open key path and use these two paths.
 */
#include "settings/registry.h"

#include "common/prompt.h"
#include "common/regular_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QSet>

#include <sys/stat.h>

namespace {

// How long a write waits for another process's write to finish.
constexpr int kLockWaitMs = 10000;
// Far above any real settings file (tens of thousands of values take a few MB).
constexpr qint64 kMaxFileBytes = 64ll << 20;

QString configHome()
{
    const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is treated like an unset one, so the path never depends on the
    // working directory.
    if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg))
        return xdg;
    return QDir::homePath() + QStringLiteral("/.config");
}

// Returns the clause that the warnings below splice in after "and" or after "cannot be written:".
QString lockFailure(const QLockFile &lock)
{
    switch (lock.error()) {
    case QLockFile::LockFailedError:
        return QStringLiteral("another process keeps it locked");
    case QLockFile::PermissionError:
        return QStringLiteral("no permission to create its lock file");
    default:
        return QStringLiteral("its lock file cannot be made");
    }
}

// Files whose failure the user has been told about in this process.
QSet<QString> &reportedFiles()
{
    // A function-local static shared by every TRegistry in the process, so two objects on the same
    // path warn only once between them.
    static QSet<QString> files;
    return files;
}

} // namespace

// Nothing touches the disk here; the file is first read by the first call that needs its data.
TRegistry::TRegistry(const QString &filePath)
    : m_path(filePath.isEmpty() ? defaultFilePath() : filePath)
{
}

QString TRegistry::defaultFilePath()
{
    return configHome() + QStringLiteral("/quillmere/registry.reg");
}

TRegistry::FileStamp TRegistry::stampOfFile() const
{
    struct stat st {};
    // A failed stat, including one for a missing file, yields the default stamp with exists false.
    // Device and inode are compared too, so a file replaced by rename reads as changed even with
    // the same size and time; 12 s and 5 ns fold into 12000000005.
    if (::stat(QFile::encodeName(m_path).constData(), &st) != 0)
        return {};
    return {true, quint64(st.st_dev), quint64(st.st_ino), qint64(st.st_size),
            qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

QString TRegistry::reload(bool force, bool locked)
{
    const FileStamp stamp = stampOfFile();
    // Once session-only, the file is never read again; otherwise an unchanged stamp keeps the
    // cached data.
    if (m_sessionOnly || (m_loaded && !force && stamp == m_stamp))
        return QString();
    // A missing file is no error: it reads as empty data, and its stamp keeps further reloads from
    // running until a file appears.
    if (!stamp.exists) {
        m_data = RegistryData();
        m_stamp = stamp;
        m_loaded = true;
        return QString();
    }
    QByteArray bytes;
    try {
        // A file that cannot be read, or is larger than kMaxFileBytes, stays in place and the
        // session goes on in memory; only an unparsable file is set aside.
        bytes = readRegularFile(m_path, kMaxFileBytes);
    } catch (const EFileReadError &e) {
        return keepInMemory(QStringLiteral("cannot be read: %1").arg(e.reason()));
    }
    QString error;
    if (std::optional<RegistryData> data = RegistryData::fromRegFile(bytes, error)) {
        m_data = std::move(*data);
        m_stamp = stamp;
        m_loaded = true;
        return QString();
    }
    if (!locked) {
        // Another process may be replacing the file right now: look again
        // while holding the lock before setting anything aside.
        QLockFile lock(m_path + QStringLiteral(".lock"));
        if (!lock.tryLock(kLockWaitMs))
            return keepInMemory(QStringLiteral("cannot be read (%1), and %2")
                                    .arg(error, lockFailure(lock)));
        // With locked true, the nested call cannot come back here, so the recursion is one level
        // deep and the lock is held until setAside has run.
        return reload(true, true);
    }
    return setAside(error);
}

QString TRegistry::keepInMemory(const QString &reason)
{
    m_sessionOnly = true;
    m_loaded = true;
    // The message is shown once per path per process; later failures on the same file return an
    // empty warning, which warn ignores.
    if (reportedFiles().contains(m_path))
        return QString();
    reportedFiles().insert(m_path);
    return QStringLiteral("The settings file %1 %2. The program goes on with the settings it has, "
                          "and changes made now will not be kept.")
        .arg(m_path, reason);
}

QString TRegistry::setAside(const QString &reason)
{
    QString aside = m_path + QStringLiteral(".bad");
    // The first free name wins: with registry.reg.bad and registry.reg.bad.2 present, the file
    // becomes registry.reg.bad.3.
    for (int n = 2; QFileInfo::exists(aside); ++n)
        aside = m_path + QStringLiteral(".bad.%1").arg(n);
    // Cleared before the rename so that, whether or not the rename succeeds, the session goes on
    // from empty data rather than stale data.
    m_data = RegistryData();
    if (!QFile::rename(m_path, aside))
        return keepInMemory(QStringLiteral("cannot be read (%1) and cannot be moved aside").arg(reason));
    // After the rename no file is at m_path, so this stamp records it as absent and later reloads
    // see no change until a new file is written.
    m_stamp = stampOfFile();
    m_loaded = true;
    return QStringLiteral("The settings file %1 could not be read (%2). It was kept as %3, "
                          "and the program goes on with default settings.")
        .arg(m_path, reason, aside);
}

void TRegistry::warn(const QString &warning) const
{
    if (!warning.isEmpty())
        prompt().message(warning, PromptIcon::Warning, PromptButtons::Ok);
}

const RegistryData &TRegistry::current()
{
    warn(reload(false, false));
    return m_data;
}

void TRegistry::modify(const std::function<void(RegistryData &)> &change)
{
    warn(write(change));
}

QString TRegistry::write(const std::function<void(RegistryData &)> &change)
{
    // In session-only mode, and in each failure below, the change still goes into m_data so that
    // later reads in this process see it.
    if (m_sessionOnly) {
        change(m_data);
        return QString();
    }
    const QString folder = QFileInfo(m_path).absolutePath();
    if (!QDir().mkpath(folder)) {
        change(m_data);
        return keepInMemory(QStringLiteral("cannot be written: the folder %1 cannot be made").arg(folder));
    }
    QLockFile lock(m_path + QStringLiteral(".lock"));
    if (!lock.tryLock(kLockWaitMs)) {
        change(m_data);
        return keepInMemory(QStringLiteral("cannot be written: %1").arg(lockFailure(lock)));
    }
    // Forced so the change lands on what is on disk now rather than on the cache; locked true
    // makes an unparsable file be set aside under this lock instead of taking the lock again.
    QString warning = reload(true, true);
    RegistryData data = m_data;
    change(data);
    m_data = data;
    // reload may have just switched to session-only; the change then stays in memory and reload's
    // warning is returned.
    if (m_sessionOnly)
        return warning;
    // Unbuffered: QSaveFile overlooks a failure of the buffer's last flush
    // (a full disk) and would replace the file with an empty one.
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || file.write(data.toRegFile()) < 0 || !file.commit())
        return keepInMemory(QStringLiteral("cannot be written: %1").arg(file.errorString()));
    // Stamping the file just committed keeps the next read from reparsing this process's own
    // write; the lock is released when it leaves scope.
    m_stamp = stampOfFile();
    return warning;
}

QStringList TRegistry::resolve(const QString &key) const
{
    QStringList path = RegistryData::splitPath(key);
    // A leading backslash makes the key absolute: with SOFTWARE\qmere open, "Sub" resolves to
    // SOFTWARE, qmere, Sub and "\Sub" to Sub alone.
    if (!key.startsWith(u'\\') && m_keyOpen)
        path = m_currentKey + path;
    return path;
}

bool TRegistry::OpenKey(const QString &key, bool canCreate)
{
    const QStringList path = resolve(key);
    if (!current().key(path)) {
        if (!canCreate)
            return false;
        // If the write fails, the key exists only in memory for this session, and OpenKey still
        // returns true.
        modify([&path](RegistryData &data) { data.createKey(path); });
    }
    m_currentKey = path;
    m_keyOpen = true;
    return true;
}

void TRegistry::CloseKey()
{
    m_currentKey.clear();
    m_keyOpen = false;
}

QString TRegistry::CurrentPath() const
{
    return m_currentKey.join(u'\\');
}

bool TRegistry::KeyExists(const QString &key)
{
    return current().key(resolve(key)) != nullptr;
}

// The reference points into m_data or at a static empty key, so it holds only until the next call
// that reloads.
const RegistryKey &TRegistry::openKey()
{
    static const RegistryKey none;
    if (!m_keyOpen)
        throw ERegistryException(QStringLiteral("No registry key is open."));
    // A key deleted by another process reads as empty.
    const RegistryKey *key = current().key(m_currentKey);
    return key ? *key : none;
}

bool TRegistry::ValueExists(const QString &name)
{
    return openKey().value(name) != nullptr;
}

QStringList TRegistry::GetValueNames()
{
    QStringList names;
    for (const RegistryValue &v : openKey().values())
        names << v.name;
    return names;
}

QString TRegistry::ReadString(const QString &name)
{
    const RegistryValue *v = openKey().value(name);
    // A missing value reads as a null QString, unlike ReadInteger, which raises.
    if (!v)
        return QString();
    if (v->type != RegistryValue::Type::String)
        throw ERegistryException(QStringLiteral("Invalid data type for '%1'").arg(name));
    return v->text;
}

qint32 TRegistry::ReadInteger(const QString &name)
{
    const RegistryValue *v = openKey().value(name);
    if (!v)
        throw ERegistryException(QStringLiteral("Failed to get data for '%1'").arg(name));
    if (v->type != RegistryValue::Type::Integer)
        throw ERegistryException(QStringLiteral("Invalid data type for '%1'").arg(name));
    return v->number;
}

void TRegistry::checkName(const QString &name) const
{
    // Names are always written quoted on one line, with no hex form as string values have, so
    // these characters are refused before anything is written.
    for (QChar c : name)
        if (c == u'\n' || c == u'\r' || c == QChar(0))
            throw ERegistryException(
                QStringLiteral("The value name \"%1\" holds a line break or a null character, "
                               "which the settings file cannot store.")
                    .arg(name));
}

void TRegistry::WriteString(const QString &name, const QString &value)
{
    checkName(name);
    // Called only so that it raises when no key is open; createKey below recreates the key if
    // another process deleted it.
    openKey();
    const QStringList path = m_currentKey;
    modify([&](RegistryData &data) {
        data.createKey(path).setValue({name, RegistryValue::Type::String, value, 0});
    });
}

void TRegistry::WriteInteger(const QString &name, qint32 value)
{
    checkName(name);
    openKey();
    const QStringList path = m_currentKey;
    modify([&](RegistryData &data) {
        data.createKey(path).setValue({name, RegistryValue::Type::Integer, QString(), value});
    });
}

bool TRegistry::DeleteValue(const QString &name)
{
    // ValueExists also raises when no key is open. The lambda looks again under the lock, so
    // removed stays false when another process deleted the value in between.
    if (!ValueExists(name))
        return false;
    bool removed = false;
    const QStringList path = m_currentKey;
    modify([&](RegistryData &data) {
        if (RegistryKey *key = data.key(path))
            removed = key->removeValue(name);
    });
    return removed;
}
