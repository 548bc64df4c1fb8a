#pragma once
// Keeps Quillmere to one window per user: a second start hands the files
// named on its command line to the running program over a local socket and
// ends, as desktop users expect of "Open with".

#include <QObject>
#include <QStringList>

class QLocalServer;

class SingleInstance final : public QObject {
    Q_OBJECT
public:
    // `serverName` defaults to one of the current user's own.
    explicit SingleInstance(const QString &serverName = defaultServerName(),
                            QObject *parent = nullptr);

    static QString defaultServerName();

    // Hands `paths` (absolute) to a running program; false when none answers.
    bool sendToRunning(const QStringList &paths) const;
    // Starts answering later starts; false when the name cannot be taken.
    bool listen();

signals:
    // Files a later start asked to open (possibly none: it only wants the window).
    void filesReceived(const QStringList &paths);

private:
    void readConnection();

    QString m_serverName;
    QLocalServer *m_server = nullptr;
};
