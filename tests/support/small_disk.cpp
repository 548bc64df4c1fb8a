/*
 * Mounts a size-limited tmpfs in a temporary folder for full-disk tests and fills it on request.
 */
#include "support/small_disk.h"

#include <QDir>
#include <QFile>

#include <sys/mount.h>
#include <sys/statvfs.h>

SmallDisk::SmallDisk(const QString &size) : m_path(m_dir.filePath(QStringLiteral("disk")))
{
    // Mounting needs privileges; a failure of mkpath or of mount leaves m_mounted false so that
    // tests can skip.
    m_mounted = QDir().mkpath(m_path)
        && ::mount("tmpfs", QFile::encodeName(m_path).constData(), "tmpfs", 0,
                   ("size=" + size).toUtf8().constData()) == 0;
}

SmallDisk::~SmallDisk()
{
    if (m_mounted)
        ::umount2(QFile::encodeName(m_path).constData(), MNT_DETACH);
}

void SmallDisk::fill(qint64 spareBytes) const
{
    QFile filler(QDir(m_path).filePath(QStringLiteral("filler")));
    // Unbuffered, so each write reaches the file system and a full disk shows at once as a short
    // write.
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return;
    const auto freeBytes = [this] {
        struct statvfs st;
        return ::statvfs(QFile::encodeName(m_path).constData(), &st) == 0
            ? qint64(st.f_bavail) * qint64(st.f_frsize) : 0;
    };
    const QByteArray block(512, 'f');
    while (freeBytes() > spareBytes && filler.write(block) == block.size()) {
    }
    // With no spare space wanted, single bytes take what is left below one block.
    if (spareBytes == 0) {
        char byte = 'f';
        while (filler.write(&byte, 1) == 1) {
        }
    }
}
