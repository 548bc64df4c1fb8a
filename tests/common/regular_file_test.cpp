/*
 * Checks that readRegularFile returns a whole file only when it is a regular file within the byte
 * limit. Otherwise it throws EFileReadError, whose message names the path and the reason. Files
 * under /proc report a size of zero and are read until they end, unless the text passes the limit.
 */
#include "common/regular_file.h"
#include "support/temp_tree.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

TEST(RegularFile, OnlyRegularFilesWithinTheLimitAreRead)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("pipe"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    makeFile(dir.path(), QStringLiteral("full"), QByteArray(1000, 'a'));
    makeFile(dir.path(), QStringLiteral("over"), QByteArray(1001, 'a'));
    makeFolder(dir.path(), QStringLiteral("folder"));

    // An empty reason marks the one case expected to read; every other case must throw with
    // exactly that reason.
    struct Case {
        QString path;
        QString reason;   // empty: read whole
    };
    const QList<Case> cases = {
        {dir.filePath(QStringLiteral("full")), {}},
        {dir.filePath(QStringLiteral("over")), QStringLiteral("it is larger than 1000 bytes, too large to read")},
        // Nobody writes to the pipe: opening it for reading must not wait.
        {fifo, QStringLiteral("it is a pipe (FIFO), not a regular file")},
        {QStringLiteral("/dev/zero"), QStringLiteral("it is a device, not a regular file")},
        {dir.filePath(QStringLiteral("folder")), QStringLiteral("it is a folder, not a file")},
        {dir.filePath(QStringLiteral("missing")), QStringLiteral("No such file or directory")},
    };
    for (const Case &c : cases) {
        try {
            // With a limit of 1000, "full" at exactly 1000 bytes is read while "over" at 1001
            // fails, so the limit is inclusive.
            const QByteArray bytes = readRegularFile(c.path, 1000);
            EXPECT_TRUE(c.reason.isEmpty()) << c.path.toStdString();
            EXPECT_EQ(bytes, QByteArray(1000, 'a'));
        } catch (const EFileReadError &e) {
            EXPECT_EQ(e.message(), QStringLiteral("Cannot read \"%1\": %2.").arg(c.path, c.reason));
        }
    }
}

TEST(RegularFile, FilesClaimingNoSizeAreReadToTheirEndOrTheLimit)
{
    // Files under /proc report a size of 0 and are read until they end.
    const QByteArray status = readRegularFile(QStringLiteral("/proc/self/status"), 1 << 20);
    EXPECT_TRUE(status.startsWith("Name:")) << status.left(40).toStdString();
    // A 10-byte limit is far below the length of the status text, so reading on past it throws.
    EXPECT_THROW(readRegularFile(QStringLiteral("/proc/self/status"), 10), EFileReadError);
}
