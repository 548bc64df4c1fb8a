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
#include <sys/stat.h>

namespace {

QmError cannotWrite(const QString &path, const QString &reason)
{
    return QmError(QStringLiteral("Cannot write \"%1\": %2.").arg(path, reason));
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
    write(tmpPath);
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
            throw cannotWrite(path, QString::fromLocal8Bit(std::strerror(errno)));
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
