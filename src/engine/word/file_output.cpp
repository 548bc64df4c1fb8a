#include "engine/word/file_output.h"

#include "common/qm_error.h"
#include "engine/word/temporary_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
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

QFileDevice::Permissions defaultPermissions()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    const mode_t mode = 0666 & ~mask;
    QFileDevice::Permissions p;
    if (mode & S_IRUSR) p |= QFileDevice::ReadOwner | QFileDevice::ReadUser;
    if (mode & S_IWUSR) p |= QFileDevice::WriteOwner | QFileDevice::WriteUser;
    if (mode & S_IRGRP) p |= QFileDevice::ReadGroup;
    if (mode & S_IWGRP) p |= QFileDevice::WriteGroup;
    if (mode & S_IROTH) p |= QFileDevice::ReadOther;
    if (mode & S_IWOTH) p |= QFileDevice::WriteOther;
    return p;
}

// Writes a temporary file in `folder` through `write` and hands it to
// `place`, which moves it to its final name; the temporary file is removed
// whatever happens.
QString writeThenPlace(const QString &folder, const QString &target, const FileWriter &write,
                       const std::function<QString(const QString &tmp)> &place)
{
    QTemporaryFile tmp(temporaryNameTemplate(folder, QStringLiteral(".part")));
    if (!tmp.open())
        throw cannotWrite(target, tmp.errorString());
    const QString tmpPath = tmp.fileName();
    tmp.close();
    try {
        write(tmpPath);
    } catch (const EFileWriteError &e) {
        // The temporary name means nothing to the user; the document does.
        throw cannotWrite(target, e.reason());
    }
    QFile::setPermissions(tmpPath, defaultPermissions());
    return place(tmpPath);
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
    const char *data = bytes.constData();
    qint64 left = bytes.size();
    int error = 0;
    while (left > 0 && !error) {
        const ssize_t written = ::write(fd, data, size_t(left));
        if (written > 0) {
            data += written;
            left -= written;
        } else if (written < 0 && errno != EINTR) {
            error = errno;
        }
    }
    // Some file systems report a full disk only when the file is closed.
    if (::close(fd) != 0 && !error && errno != EINTR)
        error = errno;
    if (error) {
        ::unlink(name.constData());
        throw cannotWrite(path, systemReason(error));
    }
}
