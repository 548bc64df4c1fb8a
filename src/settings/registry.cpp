#include "settings/registry.h"

#include "common/prompt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>

#include <sys/stat.h>

namespace {

// How long a write waits for another process's write to finish.
constexpr int kLockWaitMs = 10000;

QString configHome()
{
    const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg))
        return xdg;
    return QDir::homePath() + QStringLiteral("/.config");
}

} // namespace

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
    if (::stat(QFile::encodeName(m_path).constData(), &st) != 0)
        return {};
    return {true, quint64(st.st_dev), quint64(st.st_ino), qint64(st.st_size),
            qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

QString TRegistry::reload(bool force, bool locked)
{
    const FileStamp stamp = stampOfFile();
    if (m_loaded && !force && stamp == m_stamp)
        return QString();
    if (!stamp.exists) {
        m_data = RegistryData();
        m_stamp = stamp;
        m_loaded = true;
        return QString();
    }
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        throw ERegistryException(QStringLiteral("Could not read the settings file %1: %2.")
                                     .arg(m_path, file.errorString()));
    const QByteArray bytes = file.readAll();
    file.close();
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
            throw ERegistryException(
                QStringLiteral("Could not lock the settings file %1.").arg(m_path));
        return reload(true, true);
    }
    return setAside(error);
}

QString TRegistry::setAside(const QString &reason)
{
    QString aside = m_path + QStringLiteral(".bad");
    for (int n = 2; QFileInfo::exists(aside); ++n)
        aside = m_path + QStringLiteral(".bad.%1").arg(n);
    if (!QFile::rename(m_path, aside))
        throw ERegistryException(
            QStringLiteral("The settings file %1 cannot be read (%2) and could not be moved aside.")
                .arg(m_path, reason));
    m_data = RegistryData();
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
    QString warning;
    {
        QDir().mkpath(QFileInfo(m_path).absolutePath());
        QLockFile lock(m_path + QStringLiteral(".lock"));
        if (!lock.tryLock(kLockWaitMs))
            throw ERegistryException(
                QStringLiteral("Could not lock the settings file %1.").arg(m_path));
        warning = reload(true, true);
        RegistryData data = m_data;
        change(data);
        QSaveFile file(m_path);
        if (!file.open(QIODevice::WriteOnly) || file.write(data.toRegFile()) < 0
            || !file.commit())
            throw ERegistryException(QStringLiteral("Could not write the settings file %1: %2.")
                                         .arg(m_path, file.errorString()));
        m_data = std::move(data);
        m_stamp = stampOfFile();
    }
    warn(warning);
}

QStringList TRegistry::resolve(const QString &key) const
{
    QStringList path = RegistryData::splitPath(key);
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
    for (const RegistryValue &v : openKey().values)
        names << v.name;
    return names;
}

QString TRegistry::ReadString(const QString &name)
{
    const RegistryValue *v = openKey().value(name);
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
