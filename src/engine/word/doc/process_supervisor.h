#pragma once
// Child programs that die with us. A program started through a
// ProcessGroupGuard runs in a session and process group of its own, watched
// by a small guard process: once this process lets go of the guard (when
// the program is done, when it is stopped, or when this process dies,
// however it dies, since the kernel then closes the pipe the guard waits
// on), the guard kills the program's whole group, helpers the program
// started included, and removes the sockets such a killed program leaves.

#include <QStringList>

class QProcess;

class ProcessGroupGuard {
public:
    // `leftoverSockets` are removed after the group is killed, when they are
    // sockets of this user.
    explicit ProcessGroupGuard(const QStringList &leftoverSockets);
    // Ends the program's group.
    ~ProcessGroupGuard();
    ProcessGroupGuard(const ProcessGroupGuard &) = delete;
    ProcessGroupGuard &operator=(const ProcessGroupGuard &) = delete;

    // Sets `process` up to start its program under this guard; call before start().
    void attach(QProcess &process);
    // Kills the program and everything it started, and waits for `process` to end.
    void stop(QProcess &process);

private:
    void release();

    QList<QByteArray> m_sockets;
    int m_readEnd = -1;
    int m_writeEnd = -1;
};
