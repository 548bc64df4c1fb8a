#include "common/file_opener.h"

#include "common/qm_error.h"

#include <QProcess>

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
