#include "common/program_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

QString withSlash(const QString &path)
{
    return path.endsWith(u'/') ? path : path + u'/';
}

QString userDataFolder()
{
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/share");
    const QString folder = withSlash(base) + QStringLiteral("quillmere/");
    QDir().mkpath(folder);
    return folder;
}

} // namespace

QString programFolder()
{
    const QString exeFolder = QCoreApplication::applicationDirPath();
    if (!exeFolder.isEmpty()) {
        const QFileInfo info(exeFolder);
        if (info.isDir() && info.isWritable())
            return withSlash(info.absoluteFilePath());
    }
    return userDataFolder();
}
