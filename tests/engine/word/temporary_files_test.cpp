/*
 * Tests how a result is written through a temporary part file beside its target, and how leftovers
 * of such writes are cleaned up. The first test kills a forked writer in the middle of writing and
 * checks that its leftover carries the writer's pid; a later write into the same folder then
 * removes it. The second test builds names of the form .quillmere-<host>-<pid>-<rest> and checks
 * that removeStaleTemporaries deletes only those whose host matches this machine and whose pid has
 * ended. It also checks that the cleanup does not reach through a symlink. The helper endedProcess
 * supplies the pid of a process known to be gone.
 */
#include "engine/word/file_output.h"
#include "engine/word/temporary_files.h"
#include "support/temp_tree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The pid of a process that has just ended.
pid_t endedProcess()
{
    // The child exits at once, and waitpid reaps it before its pid is returned, so the pid belongs
    // to a process that has certainly ended and not merely started.
    const pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(0);
    ::waitpid(pid, nullptr, 0);
    return pid;
}

QStringList entries(const QString &folder)
{
    // Hidden and System are included so dot-named files and symlinks are listed, and sorting by
    // name lets the result be compared with a sorted expected list.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

} // namespace

TEST(TemporaryFiles, AKilledWriterLeavesAPartFileTheNextWriteInThatFolderRemoves)
{
    QTemporaryDir dir;
    const pid_t child = ::fork();
    if (child == 0) {
        // Killed while the result is being written, as a batch killed from outside would be.
        writeFileReplacing(dir.filePath(QStringLiteral("a.docx")), [](const QString &path) {
            QFile file(path);
            file.open(QIODevice::WriteOnly);
            file.write("half");
            // Flushing puts the bytes on disk before SIGKILL ends the process, so a non-empty part
            // file is left behind.
            file.flush();
            ::raise(SIGKILL);
        });
        ::_exit(1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // WIFSIGNALED tells the kill apart from the _exit(1) path, which would mean that
    // writeFileReplacing had returned.
    ASSERT_TRUE(WIFSIGNALED(status));
    const QStringList left = entries(dir.path());
    ASSERT_EQ(left.size(), 1);
    EXPECT_TRUE(left[0].startsWith(QStringLiteral(".quillmere-"))) << left[0].toStdString();
    // The "-<pid>-" part of the name is what lets a later cleanup decide whether the writer is
    // still alive.
    EXPECT_TRUE(left[0].contains(QStringLiteral("-%1-").arg(child))) << left[0].toStdString();

    // Writing "b" with extension "docx" into the same folder also clears the dead child's part
    // file, because that child has ended.
    const QString written = writeNewFile(dir.path(), QStringLiteral("b"), QStringLiteral("docx"),
                                         [](const QString &path) {
                                             QFile file(path);
                                             file.open(QIODevice::WriteOnly);
                                             file.write("whole");
                                         });
    // A single entry proves two things: the old leftover is gone, and the new write left no part
    // file of its own.
    EXPECT_EQ(entries(dir.path()), QStringList{QStringLiteral("b.docx")});
    EXPECT_EQ(readFile(written), QByteArray("whole"));
}

TEST(TemporaryFiles, OnlyTheLeftoversOfEndedProcessesOfThisMachineAreRemoved)
{
    QTemporaryDir dir, elsewhere;
    // Our own name shows the host part the other names must carry.
    const QString own = QFileInfo(temporaryNameTemplate(elsewhere.path())).fileName();
    const QString host = own.section(u'-', 1, 1);
    const QString dead = QString::number(endedProcess());
    const auto name = [&](const QString &h, const QString &pid, const QString &rest) {
        return QStringLiteral(".quillmere-%1-%2-%3").arg(h, pid, rest);
    };

    const QString staleFile = name(host, dead, QStringLiteral("a1B2c3.part"));
    const QString staleFolder = name(host, dead, QStringLiteral("Xy12zz"));
    // This process's own pid and pid 1 are both running, so these files must be kept even though
    // their host matches.
    const QString running = name(host, QString::number(::getpid()), QStringLiteral("q1w2e3.part"));
    const QString init = name(host, QStringLiteral("1"), QStringLiteral("q1w2e3.part"));
    // A pid from another host cannot be checked from this machine, so this file stays even though
    // the pid has ended here.
    const QString otherHost = name(QStringLiteral("otherbox"), dead, QStringLiteral("r4t5y6.part"));
    const QString usersOwn = QStringLiteral(".quillmere-notes.txt");
    const QString link = name(host, dead, QStringLiteral("link"));

    for (const QString &file : {staleFile, running, init, otherHost, usersOwn})
        makeFile(dir.path(), file);
    // The stale folder holds nested content, so removing it must be recursive.
    makeFile(dir.path(), staleFolder + QStringLiteral("/user/registrymodifications.xcu"));
    makeFile(elsewhere.path(), QStringLiteral("keep/precious.txt"));
    // The link points at a folder outside dir. The link itself is removed, being absent from the
    // expected list, while the file it points at must survive.
    ASSERT_TRUE(QFile::link(elsewhere.filePath(QStringLiteral("keep")), dir.filePath(link)));

    removeStaleTemporaries(dir.path());

    QStringList expected{running, init, otherHost, usersOwn};
    expected.sort();
    EXPECT_EQ(entries(dir.path()), expected);
    EXPECT_EQ(readFile(elsewhere.filePath(QStringLiteral("keep/precious.txt"))), QByteArray("x"));
}
