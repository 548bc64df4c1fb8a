#include "engine/word/doc/process_supervisor.h"

#include <QFile>
#include <QProcess>

#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

constexpr int kMaxSockets = 4;

// The guard: waits until nobody holds the pipe's write end any more, then
// kills the group `group` and removes the sockets. It is forked from the
// child QProcess makes, which shares the memory of this process until it
// executes the program: only raw system calls here, nothing that touches
// memory the two share.
[[noreturn]] void guard(int readEnd, pid_t group, const char *const *sockets)
{
    ::syscall(SYS_close_range, 0u, unsigned(readEnd) - 1, 0u);
    ::syscall(SYS_close_range, unsigned(readEnd) + 1, ~0u, 0u);
    ::setsid();   // out of the group it is to kill
    char byte;
    while (::read(readEnd, &byte, 1) != 0 && errno == EINTR) {
    }
    ::kill(-group, SIGKILL);
    for (int i = 0; i < kMaxSockets && sockets[i]; ++i) {
        struct stat st;
        if (::lstat(sockets[i], &st) == 0 && S_ISSOCK(st.st_mode) && st.st_uid == ::geteuid())
            ::unlink(sockets[i]);
    }
    ::_exit(0);
}

} // namespace

ProcessGroupGuard::ProcessGroupGuard(const QStringList &leftoverSockets)
{
    for (const QString &path : leftoverSockets.first(qMin(leftoverSockets.size(), kMaxSockets)))
        m_sockets << QFile::encodeName(path);
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) == 0) {
        m_readEnd = ends[0];
        m_writeEnd = ends[1];
    }
}

ProcessGroupGuard::~ProcessGroupGuard()
{
    release();
}

void ProcessGroupGuard::release()
{
    for (int *fd : {&m_readEnd, &m_writeEnd}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
}

void ProcessGroupGuard::attach(QProcess &process)
{
    const int readEnd = m_readEnd;
    std::array<const char *, kMaxSockets + 1> sockets{};
    for (qsizetype i = 0; i < m_sockets.size(); ++i)
        sockets[size_t(i)] = m_sockets[i].constData();
    process.setChildProcessModifier([readEnd, sockets] {
        ::setsid();   // the program's own session and group, away from our terminal
        if (readEnd < 0)
            return;
        const pid_t group = ::getpid();
        // A plain clone system call: the C library's fork would run its
        // handlers on memory this child shares with its parent.
        if (::syscall(SYS_clone, SIGCHLD, 0, 0, 0, 0) == 0)
            guard(readEnd, group, sockets.data());
    });
}

void ProcessGroupGuard::stop(QProcess &process)
{
    release();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}
