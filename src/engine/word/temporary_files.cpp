#include "engine/word/temporary_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSet>
#include <QSysInfo>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QLatin1String kPrefix(".quillmere-");

// The host name with every character that is not a letter, digit or dot
// replaced, so that the '-' between the parts of a name stays unambiguous.
QString hostTag()
{
    static const QString tag = [] {
        QString host = QSysInfo::machineHostName();
        for (QChar &c : host)
            if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'.')
                c = u'_';
        return host.isEmpty() ? QStringLiteral("localhost") : host;
    }();
    return tag;
}

QString ownPrefix()
{
    return kPrefix + hostTag() + u'-' + QString::number(::getpid()) + u'-';
}

bool processRunning(pid_t pid)
{
    return pid == ::getpid() || ::kill(pid, 0) == 0 || errno == EPERM;
}

// The process that made `name` is one of this machine's and has ended.
bool isStale(const QString &name)
{
    if (!name.startsWith(kPrefix))
        return false;
    const QStringList parts = name.mid(kPrefix.size()).split(u'-');
    if (parts.size() < 3 || parts[0] != hostTag())
        return false;
    bool ok = false;
    const qint64 pid = parts[1].toLongLong(&ok);
    return ok && pid > 0 && !processRunning(pid_t(pid));
}

} // namespace

QString temporaryNameTemplate(const QString &folder, const QString &suffix)
{
    static QMutex mutex;
    static QSet<QString> cleaned;
    const QString absolute = QDir(folder).absolutePath();
    bool first;
    {
        QMutexLocker lock(&mutex);
        first = !cleaned.contains(absolute);
        cleaned.insert(absolute);
    }
    if (first)
        removeStaleTemporaries(absolute);
    return QDir(absolute).filePath(ownPrefix() + QStringLiteral("XXXXXX") + suffix);
}

void removeStaleTemporaries(const QString &folder)
{
    const QDir dir(folder);
    // The folder is read with readdir: every build into a folder lists it
    // once, and only names with our prefix need more than a glance.
    QStringList names;
    if (DIR *listing = ::opendir(QFile::encodeName(folder).constData())) {
        const QByteArray prefix = QFile::encodeName(kPrefix);
        while (const dirent *entry = ::readdir(listing)) {
            if (std::strncmp(entry->d_name, prefix.constData(), size_t(prefix.size())) == 0)
                names.append(QFile::decodeName(entry->d_name));
        }
        ::closedir(listing);
    }
    for (const QString &name : std::as_const(names)) {
        if (!isStale(name))
            continue;
        // Only what this user owns, and never through a link: a shared folder
        // such as /tmp may hold look-alikes made by someone else.
        const QByteArray path = QFile::encodeName(dir.filePath(name));
        struct stat st;
        if (::lstat(path.constData(), &st) != 0 || st.st_uid != ::getuid())
            continue;
        if (S_ISDIR(st.st_mode))
            QDir(dir.filePath(name)).removeRecursively();
        else
            ::unlink(path.constData());
    }
}
