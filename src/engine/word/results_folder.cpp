/*
 * Finds the folder for result documents: QM_RESULTS_DIR when set, otherwise Documents/Quillmere
 * under home. It creates the folder and returns its absolute path.
 */
#include "engine/word/results_folder.h"

#include "common/qm_error.h"

#include <QDir>

QString resultsFolder()
{
    QString folder = qEnvironmentVariable("QM_RESULTS_DIR");
    if (folder.isEmpty())
        folder = QDir::home().filePath(QStringLiteral("Documents/Quillmere"));
    if (!QDir().mkpath(folder))
        throw QmError(QStringLiteral("Cannot create the results folder \"%1\".").arg(folder));
    return QDir(folder).absolutePath();
}
