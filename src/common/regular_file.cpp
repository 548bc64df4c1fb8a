#include "common/regular_file.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

[[noreturn]] void refuse(const QString &name, const QString &reason)
{
    throw EFileReadError(name, reason);
}

QString systemReason()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

QString kindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return QStringLiteral("it is a folder, not a file");
    if (S_ISFIFO(mode))
        return QStringLiteral("it is a pipe (FIFO), not a regular file");
    if (S_ISSOCK(mode))
        return QStringLiteral("it is a socket, not a regular file");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("it is a device, not a regular file");
    return QStringLiteral("it is not a regular file");
}

QString sizeText(qint64 bytes)
{
    if (bytes >= (1ll << 20))
        return QStringLiteral("%1 MB").arg(bytes >> 20);
    return QStringLiteral("%1 bytes").arg(bytes);
}

} // namespace

void openRegularFile(QFile &file, const QString &path, qint64 maxBytes, const QString &shownAs)
{
    const QString name = shownAs.isEmpty() ? path : shownAs;
    const QByteArray encoded = QFile::encodeName(path);
    struct stat st;
    if (::stat(encoded.constData(), &st) != 0)
        refuse(name, systemReason());
    if (!S_ISREG(st.st_mode))
        refuse(name, kindOf(st.st_mode));
    // Non-blocking, in case a FIFO took the file's place since the check;
    // the descriptor is checked again once open.
    const int fd = ::open(encoded.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        refuse(name, systemReason());
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        refuse(name, kindOf(st.st_mode));
    }
    if (st.st_size > maxBytes) {
        ::close(fd);
        refuse(name, QStringLiteral("it is larger than %1, too large to read").arg(sizeText(maxBytes)));
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        refuse(name, file.errorString());
    }
}

QByteArray readRegularFile(const QString &path, qint64 maxBytes, const QString &shownAs)
{
    const QString name = shownAs.isEmpty() ? path : shownAs;
    QFile file;
    openRegularFile(file, path, maxBytes, shownAs);
    // Read in pieces up to the limit: a file may grow while it is read, and
    // some (under /proc) claim a size of 0.
    // Room for the size the file has now and one byte more, which shows its
    // end without growing the buffer: a small file does not hold a piece's
    // worth of memory for as long as its bytes are kept.
    QByteArray bytes;
    bytes.reserve(qsizetype(qMin(file.size(), maxBytes)) + 1);
    constexpr qint64 kPiece = 1 << 20;
    for (;;) {
        const qsizetype before = bytes.size();
        const qint64 room = bytes.capacity() - before;
        const qint64 wanted = qMin(room > 0 ? qMin(room, kPiece) : kPiece, maxBytes + 1 - before);
        bytes.resize(before + qsizetype(wanted));
        const qint64 got = file.read(bytes.data() + before, wanted);
        if (got < 0)
            refuse(name, file.errorString());
        bytes.resize(before + qsizetype(got));
        if (bytes.size() > maxBytes)
            refuse(name, QStringLiteral("it is larger than %1, too large to read").arg(sizeText(maxBytes)));
        if (got == 0)
            return bytes;
    }
}
