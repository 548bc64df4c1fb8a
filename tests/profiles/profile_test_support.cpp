/*
 * Implements the profile-test helpers: catching the message of an ESQLiteError, and running a
 * permission check unprivileged by forking a child that drops to another user when the tests run
 * as root.
 */
#include "profile_test_support.h"

#include <QFile>
#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>

QString sqliteErrorOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const ESQLiteError &e) {
        return e.message();
    } catch (const std::exception &e) {
        // Any other exception fails the test and yields an empty text, so the caller's comparison
        // fails as well.
        ADD_FAILURE() << "not an ESQLiteError: " << e.what();
        return QString();
    }
    ADD_FAILURE() << "no error thrown";
    return QString();
}

void runUnprivileged(const std::function<QString()> &body)
{
    // A process that is not root already has its permissions checked, so the body runs in place.
    if (geteuid() != 0) {
        const QString problem = body();
        EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
        return;
    }
    // Flushing before fork keeps buffered output from being written twice, once by each process.
    std::fflush(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group must be changed before the user, because after setuid the process may no
        // longer call setgid.
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(2);
        const QString problem = body();
        if (!problem.isEmpty())
            std::fprintf(stderr, "%s\n", qPrintable(problem));
        std::fflush(nullptr);
        // The exit code carries the result, because gtest assertions made in the child never reach
        // the parent.
        _exit(problem.isEmpty() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the unprivileged run failed (see its output above)";
}

OpenTemporaryDir::OpenTemporaryDir()
{
    QFile::setPermissions(path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                      | QFile::ReadOther | QFile::ExeOther | QFile::ReadGroup | QFile::ExeGroup);
}
