/*
 * Moves files and folders into a freedesktop.org trash. trashFor picks the user's home trash when
 * the entry lies on the same device, otherwise a trash at the top of the entry's mount point, and
 * creates its files/ and info/ folders owner-only when missing. MoveToTrash then claims a free
 * name by creating the .trashinfo note exclusively and renames the entry into files/ under that
 * name. When that rename fails, the note is removed again.
 */
#include "common/desktop_trash.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct TrashFolder {
    QString root;     // the folder holding files/ and info/
    QString topDir;   // for a trash at the top of a file system: its mount point
};

QString homeTrashPath()
{
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/share");
    return QDir::cleanPath(base + QStringLiteral("/Trash"));
}

bool deviceOf(const QString &path, dev_t &device, bool followLinks = true)
{
    struct stat st {};
    const QByteArray native = QFile::encodeName(path);
    // With followLinks false the link's own device is taken, so a link is trashed as itself rather
    // than by its target.
    if ((followLinks ? ::stat(native.constData(), &st) : ::lstat(native.constData(), &st)) != 0)
        return false;
    device = st.st_dev;
    return true;
}

// The device of `path`, or of its nearest ancestor that exists.
dev_t deviceOfNearest(QString path)
{
    dev_t device = 0;
    // The home trash may not exist yet, so the nearest existing ancestor decides its device; if
    // even "/" cannot be read, the loop stops there and the device stays 0.
    while (!deviceOf(path, device)) {
        const QString parent = QFileInfo(path).path();
        if (parent == path)
            break;
        path = parent;
    }
    return device;
}

// A folder of the trash layout, created owner-only when missing.
bool makeTrashFolder(const QString &path)
{
    struct stat st {};
    const QByteArray native = QFile::encodeName(path);
    // An existing path is accepted only when it is a real folder owned by this user; lstat means a
    // link to a folder does not qualify.
    if (::lstat(native.constData(), &st) == 0)
        return S_ISDIR(st.st_mode) && st.st_uid == ::getuid();
    return QDir().mkpath(path) && ::chmod(native.constData(), 0700) == 0;
}

bool prepare(const TrashFolder &trash)
{
    return makeTrashFolder(trash.root) && makeTrashFolder(trash.root + QStringLiteral("/files"))
        && makeTrashFolder(trash.root + QStringLiteral("/info"));
}

QString mountPointOf(const QString &path, dev_t device)
{
    QString current = path;
    for (;;) {
        const QString parent = QFileInfo(current).path();
        dev_t parentDevice = 0;
        // Climbs while the parent is on the same device, stopping at "/" or at an unreadable
        // parent. For example, /mnt/usb/a/b, with /mnt on another device, gives /mnt/usb.
        if (parent == current || !deviceOf(parent, parentDevice) || parentDevice != device)
            return current;
        current = parent;
    }
}

// The trash at the top of a file system: $topdir/.Trash/$uid when the
// administrator provided a shared .Trash (a real folder with the sticky bit),
// otherwise $topdir/.Trash-$uid.
bool topTrash(const QString &topDir, TrashFolder &trash)
{
    const QString uid = QString::number(::getuid());
    const QString shared = topDir + QStringLiteral("/.Trash");
    struct stat st {};
    // A shared .Trash is used only when it is a real folder with the sticky bit set. Otherwise, or
    // when its per-user folder cannot be prepared, the code falls back to .Trash-uid.
    if (::lstat(QFile::encodeName(shared).constData(), &st) == 0 && S_ISDIR(st.st_mode)
        && (st.st_mode & S_ISVTX)) {
        trash = {shared + u'/' + uid, topDir};
        if (prepare(trash))
            return true;
    }
    trash = {topDir + QStringLiteral("/.Trash-") + uid, topDir};
    return prepare(trash);
}

bool trashFor(const QString &absolutePath, TrashFolder &trash)
{
    dev_t device = 0;
    if (!deviceOf(absolutePath, device, false))
        return false;
    const QString home = homeTrashPath();
    if (deviceOfNearest(home) == device) {
        trash = {home, QString()};
        return prepare(trash);
    }
    return topTrash(mountPointOf(absolutePath, device), trash);
}

QString infoText(const QString &absolutePath, const QString &topDir)
{
    // A top-of-volume trash records the path relative to the mount point, so /mnt/usb/a.doc is
    // recorded as a.doc, while the home trash records the absolute path. Percent encoding leaves
    // "/" as it is.
    const QString recorded = topDir.isEmpty() ? absolutePath : QDir(topDir).relativeFilePath(absolutePath);
    return QStringLiteral("[Trash Info]\nPath=%1\nDeletionDate=%2\n")
        .arg(QString::fromLatin1(QUrl::toPercentEncoding(recorded, "/")),
             QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")));
}

// Reserves a name in the trash by creating its info file exclusively, as
// every program sharing the trash does; returns the name, empty on failure.
QString reserveName(const TrashFolder &trash, const QString &fileName, const QByteArray &info)
{
    const QFileInfo parts(fileName);
    for (int n = 1; n < 10000; ++n) {
        // Later tries insert the number before the last suffix: "a.b.doc" becomes "a.b.2.doc", and
        // "notes" becomes "notes.2".
        const QString name = n == 1 ? fileName
            : parts.completeBaseName() + QStringLiteral(".%1").arg(n)
                + (parts.suffix().isEmpty() ? QString() : u'.' + parts.suffix());
        const QByteArray infoPath =
            QFile::encodeName(trash.root + QStringLiteral("/info/") + name + QStringLiteral(".trashinfo"));
        // O_EXCL makes the creation fail with EEXIST when the name is taken, which moves on to the
        // next number. Any other error gives up.
        const int fd = ::open(infoPath.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return QString();
        }
        // A short write removes the note, so no half-written info file keeps the name reserved.
        const bool written = ::write(fd, info.constData(), size_t(info.size())) == info.size();
        ::close(fd);
        if (!written) {
            ::unlink(infoPath.constData());
            return QString();
        }
        return name;
    }
    return QString();
}

} // namespace

bool TrashAvailableFor(const QString &path)
{
    TrashFolder trash;
    return trashFor(QFileInfo(path).absoluteFilePath(), trash);
}

bool MoveToTrash(const QString &path)
{
    const QString absolutePath = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    TrashFolder trash;
    if (!trashFor(absolutePath, trash))
        return false;
    const QString name = reserveName(trash, QFileInfo(absolutePath).fileName(),
                                     infoText(absolutePath, trash.topDir).toUtf8());
    if (name.isEmpty())
        return false;
    const QString infoPath = trash.root + QStringLiteral("/info/") + name + QStringLiteral(".trashinfo");
    const QString target = trash.root + QStringLiteral("/files/") + name;
    // A plain rename works because the trash was chosen on the entry's own device.
    if (::rename(QFile::encodeName(absolutePath).constData(), QFile::encodeName(target).constData()) != 0) {
        QFile::remove(infoPath);
        return false;
    }
    return true;
}
