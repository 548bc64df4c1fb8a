/*
 * Locates the program's per-user folder and fills in what it lacks from the shipped defaults.
 * installProgramDefaults looks for the database, templates and help entries and copies each
 * missing one that the defaults have. A file is written in full to a temporary copy and then
 * hard-linked into place. A folder is built under a temporary name and then renamed. Either way, a
 * target that appears in the meantime is kept, and all failures are reported in one warning.
 */
#include "common/program_folder.h"

#include "common/prompt.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <algorithm>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString withSlash(const QString &path)
{
    return path.endsWith(u'/') ? path : path + u'/';
}

// The folder permissions a plain mkdir would give under the process's umask.
QFile::Permissions folderPermissions()
{
    // The umask can only be read by setting it, so it is set to 0 and put back at once; a umask of
    // 022 gives mode 0755.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    const mode_t mode = 0777 & ~mask;
    QFile::Permissions permissions;
    // Qt keeps separate owner and user bits, and both take the owner's bits here.
    if (mode & S_IRUSR) permissions |= QFile::ReadOwner | QFile::ReadUser;
    if (mode & S_IWUSR) permissions |= QFile::WriteOwner | QFile::WriteUser;
    if (mode & S_IXUSR) permissions |= QFile::ExeOwner | QFile::ExeUser;
    if (mode & S_IRGRP) permissions |= QFile::ReadGroup;
    if (mode & S_IWGRP) permissions |= QFile::WriteGroup;
    if (mode & S_IXGRP) permissions |= QFile::ExeGroup;
    if (mode & S_IROTH) permissions |= QFile::ReadOther;
    if (mode & S_IWOTH) permissions |= QFile::WriteOther;
    if (mode & S_IXOTH) permissions |= QFile::ExeOther;
    return permissions;
}

// Copies `source` to a temporary file beside `target`, owner-only, and moves
// it into place unless `target` appeared meanwhile.
bool copyFileIfMissing(const QString &source, const QString &target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    // The temporary file sits beside the target so the hard link stays on one file system. The
    // temporary's own name is removed when `out` goes out of scope, leaving only the linked
    // target.
    QTemporaryFile out(target + QStringLiteral(".XXXXXX"));
    if (!out.open())
        return false;
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(1 << 16);
        // An empty chunk with no error is the end of the file; an empty chunk with an error
        // abandons the copy.
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError)
            return false;
        if (out.write(chunk) != chunk.size())
            return false;
    }
    if (!out.flush())
        return false;
    // A hard link fails when `target` exists, so a file already there is kept.
    return ::link(QFile::encodeName(out.fileName()).constData(),
                  QFile::encodeName(target).constData()) == 0
        || QFileInfo::exists(target);
}

// Copies the folder `source` as `target`: built under a temporary name and
// renamed when whole.
bool copyFolderIfMissing(const QString &source, const QString &target)
{
    QTemporaryDir staging(target + QStringLiteral(".XXXXXX"));
    if (!staging.isValid())
        return false;
    const QDir from(source);
    QDirIterator it(source, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry = it.nextFileInfo();
        // Each entry is recreated at the same relative path under the staging folder, so
        // source/a/b.doc becomes staging/a/b.doc.
        const QString copy = staging.filePath(from.relativeFilePath(entry.filePath()));
        if (entry.isDir()) {
            if (!QDir().mkpath(copy))
                return false;
            continue;
        }
        if (!QDir().mkpath(QFileInfo(copy).absolutePath()) || !QFile::copy(entry.filePath(), copy))
            return false;
        // The defaults may be read-only; the user's copies are the user's to edit.
        QFile::setPermissions(copy, QFile::permissions(copy) | QFile::ReadOwner | QFile::WriteOwner);
    }
    // The finished folder gets the permissions a plain mkdir would give, not the staging folder's
    // own.
    QFile::setPermissions(staging.path(), folderPermissions());
    // When another start has already installed the target, it is kept and the staging folder is
    // discarded on return.
    if (QFileInfo::exists(target))
        return true;
    if (!QDir().rename(staging.path(), target))
        return false;
    // After the rename, the staging path is the target itself, so auto-removal would delete the
    // copy.
    staging.setAutoRemove(false);
    return true;
}

} // namespace

QString programFolder()
{
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/share");
    const QString folder = withSlash(base) + QStringLiteral("quillmere/");
    // Runs on every call; an existing folder is left as it is.
    QDir().mkpath(folder);
    return folder;
}

QString programDefaultsFolder()
{
    return withSlash(QDir::cleanPath(QCoreApplication::applicationDirPath()
                                     + QStringLiteral("/../share/quillmere")));
}

QString defaultDatabaseFileName()
{
    return QStringLiteral("qmere_db.db");
}

void installProgramDefaults(const QString &defaultsFolder)
{
    const QString folder = programFolder();
    const QString database = defaultDatabaseFileName();
    const QString names[] = {database, QStringLiteral("templates"), QStringLiteral("help")};
    // Most starts find everything in place and never need the defaults'
    // folder, whose lookup resolves the executable's path.
    if (std::all_of(std::begin(names), std::end(names),
                    [&](const QString &name) { return QFileInfo::exists(folder + name); }))
        return;
    const QString defaults = withSlash(defaultsFolder.isEmpty() ? programDefaultsFolder() : defaultsFolder);
    QStringList failed;

    // A database missing from the defaults is skipped, not counted as a failure.
    if (QFileInfo::exists(defaults + database) && !QFileInfo::exists(folder + database)
        && !copyFileIfMissing(defaults + database, folder + database))
        failed.append(folder + database);

    for (const QString &name : {QStringLiteral("templates"), QStringLiteral("help")}) {
        // isDir skips a plain file named templates or help in the defaults.
        if (QFileInfo(defaults + name).isDir() && !QFileInfo::exists(folder + name)
            && !copyFolderIfMissing(defaults + name, folder + name))
            failed.append(folder + name);
    }
    // All failed targets are named in one warning, joined with ", ".
    if (!failed.isEmpty())
        prompt().message(QStringLiteral("Cannot copy the program's defaults to %1.")
                             .arg(failed.join(QStringLiteral(", "))),
                         PromptIcon::Warning, PromptButtons::Ok);
}
