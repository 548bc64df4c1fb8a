#include "engine/word/file_output.h"

#include "common/qm_error.h"
#include "engine/word/temporary_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

EFileWriteError cannotWrite(const QString &path, const QString &reason)
{
    return EFileWriteError(path, reason);
}

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// The process's umask, read without changing it: other threads may be
// creating files meanwhile.
mode_t currentUmask()
{
    char status[4096];
    ssize_t got = -1;
    if (const int fd = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC); fd >= 0) {
        got = ::read(fd, status, sizeof status - 1);
        ::close(fd);
    }
    if (got > 0) {
        status[got] = '\0';
        if (const char *line = std::strstr(status, "\nUmask:")) {
            char *end = nullptr;
            const unsigned long mask = std::strtoul(line + 7, &end, 8);
            if (end != line + 7)
                return mode_t(mask);
        }
    }
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// What a document written at `target` may be read and written by: a file it
// replaces keeps its permissions as far as the umask allows, a new one gets
// what the umask gives.
mode_t permissionsFor(const QString &target)
{
    const mode_t allowed = 0666 & ~currentUmask();
    struct stat st;
    if (::stat(QFile::encodeName(target).constData(), &st) == 0 && S_ISREG(st.st_mode))
        return st.st_mode & allowed;
    return allowed;
}

// Waits until `path` is on disk: a file's data and size (fdatasync), or a
// folder's entries (fsync). A failure names `shownAs`.
void syncPath(const QString &path, bool folder, const QString &shownAs)
{
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_RDONLY | O_CLOEXEC | (folder ? O_DIRECTORY : 0));
    if (fd < 0 || (folder ? ::fsync(fd) : ::fdatasync(fd)) != 0) {
        const int error = errno;
        if (fd >= 0)
            ::close(fd);
        throw cannotWrite(shownAs, systemReason(error));
    }
    ::close(fd);
}

// Renames `from` to `to` unless a file named `to` exists; false then.
bool renameWithoutReplacing(const QString &from, const QString &to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno == EEXIST)
        return false;
    // File systems without that rename still make links without replacing.
    if (errno != EINVAL && errno != ENOSYS)
        throw cannotWrite(to, systemReason(errno));
    if (::link(source.constData(), target.constData()) != 0) {
        if (errno == EEXIST)
            return false;
        throw cannotWrite(to, systemReason(errno));
    }
    ::unlink(source.constData());
    return true;
}

// Writes all of `bytes` to `fd`; the system's error number when it fails.
int writeAll(int fd, const QByteArray &bytes)
{
    const char *data = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, size_t(left));
        if (written > 0) {
            data += written;
            left -= written;
        } else if (written < 0 && errno != EINTR) {
            return errno;
        }
    }
    return 0;
}

// A file made empty under a fresh name in `folder`, removed again when it
// goes out of scope unless it was moved to its final name.
class PartFile {
public:
    PartFile(const QString &folder, const QString &target)
        : name_(QFile::encodeName(temporaryNameTemplate(folder, QString::fromLatin1(kSuffix))))
    {
        const int fd = ::mkostemps(name_.data(), int(std::strlen(kSuffix)), O_CLOEXEC);
        if (fd < 0)
            throw cannotWrite(target, systemReason(errno));
        ::close(fd);
    }
    ~PartFile()
    {
        if (!placed_)
            ::unlink(name_.constData());
    }
    PartFile(const PartFile &) = delete;
    PartFile &operator=(const PartFile &) = delete;

    QString path() const { return QFile::decodeName(name_); }
    const char *name() const { return name_.constData(); }
    void placed() { placed_ = true; }

private:
    static constexpr char kSuffix[] = ".part";
    QByteArray name_;
    bool placed_ = false;
};

// Writes a temporary file in `folder` through `write` and hands it to
// `place`, which moves it to its final name; the temporary file is removed
// whatever happens. The data reaches the disk before the rename, so the name
// never points at a partial file after a crash; the folder is synced after
// it, so the new name itself survives one.
QString writeThenPlace(const QString &folder, const QString &target, const FileWriter &write,
                       const std::function<QString(const QString &tmp)> &place)
{
    PartFile tmp(folder, target);
    const QString tmpPath = tmp.path();
    try {
        write(tmpPath);
    } catch (const EFileWriteError &e) {
        // The temporary name means nothing to the user; the document does.
        throw cannotWrite(target, e.reason());
    }
    if (::chmod(tmp.name(), permissionsFor(target)) != 0)
        throw cannotWrite(target, systemReason(errno));
    syncPath(tmpPath, false, target);
    const QString placed = place(tmpPath);
    tmp.placed();
    syncPath(folder, true, placed);
    return placed;
}

} // namespace

void writeFileReplacing(const QString &path, const FileWriter &write)
{
    const QFileInfo info(path);
    if (info.isDir())
        throw cannotWrite(path, QStringLiteral("it is a folder"));
    writeThenPlace(info.absolutePath(), path, write, [&](const QString &tmp) {
        if (std::rename(QFile::encodeName(tmp).constData(), QFile::encodeName(path).constData()) != 0)
            throw cannotWrite(path, systemReason(errno));
        return path;
    });
}

QString writeNewFile(const QString &folder, const QString &stem, const QString &suffix,
                     const FileWriter &write)
{
    return writeThenPlace(folder, QDir(folder).filePath(stem + u'.' + suffix), write,
                          [&](const QString &tmp) {
        for (int n = 1;; ++n) {
            const QString name = n == 1 ? stem : QStringLiteral("%1 (%2)").arg(stem, QString::number(n));
            const QString candidate = QDir(folder).filePath(name + u'.' + suffix);
            // QFile::rename never replaces an existing file.
            if (QFile::rename(tmp, candidate))
                return candidate;
            if (!QFileInfo::exists(candidate))
                throw cannotWrite(candidate, QStringLiteral("the file could not be created"));
        }
    });
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        throw cannotWrite(path, systemReason(errno));
    int error = writeAll(fd, bytes);
    // Some file systems report a full disk only when the file is closed.
    if (::close(fd) != 0 && !error && errno != EINTR)
        error = errno;
    if (error) {
        ::unlink(name.constData());
        throw cannotWrite(path, systemReason(error));
    }
}

bool writeNewFileAt(const QString &path, const QByteArray &bytes)
{
    const QFileInfo info(path);
    QTemporaryFile tmp(temporaryNameTemplate(info.absolutePath(), QStringLiteral(".part")));
    if (!tmp.open())
        throw cannotWrite(path, tmp.errorString());
    if (const int error = writeAll(tmp.handle(), bytes))
        throw cannotWrite(path, systemReason(error));
    if (::fchmod(tmp.handle(), 0666 & ~currentUmask()) != 0)
        throw cannotWrite(path, systemReason(errno));
    // The data starts on its way to disk now; syncFolder waits for it later.
    ::sync_file_range(tmp.handle(), 0, 0, SYNC_FILE_RANGE_WRITE);
    if (!renameWithoutReplacing(tmp.fileName(), path))
        return false;
    tmp.setAutoRemove(false);
    return true;
}

void syncFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 || ::syncfs(fd) != 0 || ::fsync(fd) != 0) {
        const int error = errno;
        if (fd >= 0)
            ::close(fd);
        throw cannotWrite(folder, systemReason(error));
    }
    ::close(fd);
}
