/*
 * Implements the helpers shared by the quillmere-fill commands: reading an option's value,
 * printing to standard output with deferred error reporting, warnings on standard error, and
 * suffix checks. printOut only records the first failed write, and flushOut must run last to flush
 * and turn that failure, or the stream's error flag, into a QmError.
 */
#include "app/cli/cli_support.h"

#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// The reason of the first write to standard output that failed; a full disk
// or a closed pipe must not pass for success.
int stdoutErrno = 0;

} // namespace

QString ArgumentReader::valueOf(const QString &option)
{
    if (atEnd())
        throw UsageError(QStringLiteral("%1 needs a value").arg(option));
    return next();
}

void printOut(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    if (std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) != size_t(bytes.size())
        && stdoutErrno == 0)
        stdoutErrno = errno ? errno : EIO;
}

void flushOut()
{
    if (std::fflush(stdout) != 0 && stdoutErrno == 0)
        stdoutErrno = errno ? errno : EIO;
    // ferror also catches failures that printOut did not record; EIO is then reported as the
    // reason.
    if (stdoutErrno != 0 || std::ferror(stdout))
        throw QmError(QStringLiteral("Cannot write to standard output: %1.")
                          .arg(QString::fromLocal8Bit(std::strerror(stdoutErrno ? stdoutErrno : EIO))));
}

void warn(const QString &text)
{
    std::fprintf(stderr, "quillmere-fill: warning: %s\n", qUtf8Printable(text));
}

QString requireSuffix(const QString &path, const QStringList &allowed)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (!allowed.contains(suffix))
        throw UsageError(QStringLiteral("\"%1\" must end in .%2")
                             .arg(path, allowed.join(QStringLiteral(" or ."))));
    return suffix;
}
