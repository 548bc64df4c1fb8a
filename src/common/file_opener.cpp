#include "common/file_opener.h"

#include "common/qm_error.h"

#include <QCoreApplication>
#include <QProcess>
#include <QThread>

namespace {

FileOpener current;

void openWithXdgOpen(const QString &path)
{
    if (!QProcess::startDetached(QStringLiteral("xdg-open"), {path}))
        throw QmError(QStringLiteral("Cannot show \"%1\": xdg-open could not be started.").arg(path));
}

} // namespace

void openFileExternally(const QString &path)
{
    // A document built on a worker thread is shown by the application's
    // thread, where the desktop services live.
    QCoreApplication *app = QCoreApplication::instance();
    if (app && QThread::currentThread() != app->thread()) {
        QMetaObject::invokeMethod(app, [path] { openFileExternally(path); }, Qt::QueuedConnection);
        return;
    }
    if (current)
        current(path);
    else
        openWithXdgOpen(path);
}

FileOpener installFileOpener(FileOpener opener)
{
    FileOpener previous = std::move(current);
    current = std::move(opener);
    return previous;
}
