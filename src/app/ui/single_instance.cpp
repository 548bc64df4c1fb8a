/*
 * Lets one running program take over the file lists of later starts. A new start calls
 * sendToRunning first and, only if that gets no answer, calls listen to become the one that
 * answers. The message is the UTF-8 paths, one per line, ended by a null byte. The listener
 * replies "ok" once the null byte has arrived and then emits filesReceived. listen removes an
 * existing socket of the same name on the grounds that sendToRunning has just failed on it, so the
 * two calls must come in that order.
 */
#include "app/ui/single_instance.h"

#include <QLocalServer>
#include <QLocalSocket>

#include <memory>

namespace {

// Each of the three waits in sendToRunning may take this long, so a start that finds no working
// listener gives up after at most about six seconds.
constexpr int kTimeoutMs = 2000;

} // namespace

SingleInstance::SingleInstance(const QString &serverName, QObject *parent)
    : QObject(parent)
    , m_serverName(serverName)
{
}

QString SingleInstance::defaultServerName()
{
    // The user name from the environment keeps each user's programs apart; "user" is used when
    // USER is unset.
    return QStringLiteral("quillmere-%1").arg(qEnvironmentVariable("USER", QStringLiteral("user")));
}

bool SingleInstance::sendToRunning(const QStringList &paths) const
{
    QLocalSocket socket;
    socket.connectToServer(m_serverName);
    if (!socket.waitForConnected(kTimeoutMs))
        return false;
    // One path per line, then a null byte (which no path holds): the running
    // program answers once it has read them all.
    QByteArray message;
    for (const QString &path : paths)
        message += path.toUtf8() + '\n';
    message += '\0';
    socket.write(message);
    if (!socket.waitForBytesWritten(kTimeoutMs))
        return false;
    // Any reply bytes count as the answer; what they contain is not checked.
    return socket.waitForReadyRead(kTimeoutMs);
}

bool SingleInstance::listen()
{
    m_server = new QLocalServer(this);
    // Restricts the socket to the user who created it.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_serverName)) {
        // A socket left behind by a program that ended abruptly: nobody
        // answered on it (sendToRunning failed), so it can go.
        QLocalServer::removeServer(m_serverName);
        if (!m_server->listen(m_serverName))
            return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::readConnection);
    return true;
}

void SingleInstance::readConnection()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // readyRead can deliver a message in several pieces, so they are collected here until the
        // null byte comes. The shared pointer keeps the buffer alive as long as the connection
        // lambda.
        auto received = std::make_shared<QByteArray>();
        connect(socket, &QLocalSocket::readyRead, socket, [this, socket, received] {
            received->append(socket->readAll());
            const qsizetype end = received->indexOf('\0');
            if (end < 0)
                return;
            QStringList paths;
            for (const QByteArray &line : received->left(end).split('\n')) {
                // Empty lines are dropped. A message holding only the null byte gives an empty
                // list, which asks only for the window.
                if (!line.isEmpty())
                    paths.append(QString::fromUtf8(line));
            }
            // Cleared so that a further message on the same socket starts from an empty buffer.
            received->clear();
            socket->write("ok");
            socket->flush();
            emit filesReceived(paths);
        });
    }
}
