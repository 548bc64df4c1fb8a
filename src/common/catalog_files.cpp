/*
 * Filesystem helpers for the template catalogs: path strings split on "/", listing of subfolders
 * and .doc, .docx and .rtf files, copying through a save file, moving without overwriting, and
 * removal. Removal moves the entry to the desktop trash when that is available and deletes by hand
 * otherwise. It first refuses when any write-protected file is found, so a folder is not
 * half-deleted because of one. Removal failures are told to the user through prompt() here, so
 * callers need not report them again.
 */
#include "common/catalog_files.h"

#include "common/desktop_trash.h"
#include "common/prompt.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// Hidden and system entries are included so that a folder emptied by deleteTree is really empty
// for rmdir.
constexpr QDir::Filters kEveryEntry =
    QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;

void failedDelete(const QString &path)
{
    prompt().message(QStringLiteral("Failed delete file %1!").arg(QFileInfo(path).fileName()),
                     PromptIcon::Error, PromptButtons::Ok);
}

bool isWriteProtected(const QFileInfo &info)
{
    // Links and folders never count; only a regular file without owner write permission does.
    return !info.isSymLink() && info.isFile() && !(info.permissions() & QFileDevice::WriteOwner);
}

// A file a removal must not take, like a read-only file on other desktops:
// `path` itself or the first one found inside it. Empty when there is none.
QString firstWriteProtected(const QString &path)
{
    const QFileInfo info(path);
    if (isWriteProtected(info))
        return path;
    // A link is not walked into, so a linked folder's contents are not checked.
    if (info.isSymLink() || !info.isDir())
        return QString();
    QDirIterator it(path, kEveryEntry, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        if (isWriteProtected(it.fileInfo()))
            return it.filePath();
    }
    return QString();
}

// DeleteFolderTree's work; `reported` tells whether a message was shown.
bool deleteTree(const QString &folder, bool &reported)
{
    QDirIterator it(folder, kEveryEntry);
    while (it.hasNext()) {
        it.next();
        const QFileInfo entry = it.fileInfo();
        // Links to folders are removed as files, not entered, so deletion stays inside the tree.
        if (entry.isDir() && !entry.isSymLink()) {
            if (!deleteTree(it.filePath(), reported))
                return false;
        } else if (isWriteProtected(entry) || !QFile::remove(it.filePath())) {
            failedDelete(it.filePath());
            reported = true;
            return false;
        }
    }
    // rmdir fails when anything is left in the folder.
    return QDir().rmdir(folder);
}

} // namespace

bool IsFolder(const QString &path)
{
    const QFileInfo info(path);
    // A path that does not exist counts as a folder.
    return !info.exists() || info.isDir();
}

QString CatalogDisplayName(const QString &path)
{
    QString trimmed = path;
    if (trimmed.endsWith(u'/'))
        trimmed.chop(1);
    // Example: "/t/sub/" becomes "sub"; a path without "/" is returned whole, since lastIndexOf
    // gives -1 and mid starts at 0.
    return trimmed.mid(trimmed.lastIndexOf(u'/') + 1);
}

QString IncludeTrailingDelimiter(const QString &path)
{
    return path.endsWith(u'/') ? path : path + u'/';
}

QString ExtractFileDir(const QString &path)
{
    // Keeps the trailing "/": "/t/a.doc" becomes "/t/"; a path without "/" gives an empty string.
    return path.left(path.lastIndexOf(u'/') + 1);
}

bool IsTemplateName(const QString &name)
{
    for (const char *suffix : {".doc", ".docx", ".rtf"})
        if (name.endsWith(QLatin1String(suffix), Qt::CaseInsensitive))
            return true;
    return false;
}

QList<CatalogEntry> ListCatalogEntries(const QString &folder, bool *listed)
{
    const QDir dir(folder);
    // `listed` separates a missing or unreadable folder (false, empty list) from an empty one
    // (true, empty list).
    const bool readable = dir.exists() && dir.isReadable();
    if (listed)
        *listed = readable;
    QList<CatalogEntry> entries;
    if (!readable)
        return entries;
    QDirIterator it(folder, kEveryEntry);
    while (it.hasNext()) {
        it.next();
        const bool isFolder = it.fileInfo().isDir();
        if (isFolder || IsTemplateName(it.fileName()))
            entries.append({it.fileName(), isFolder});
    }
    return entries;
}

bool HasTemplateEntries(const QString &folder)
{
    QDirIterator it(IncludeTrailingDelimiter(folder), kEveryEntry);
    while (it.hasNext()) {
        it.next();
        if (it.fileInfo().isDir() || IsTemplateName(it.fileName()))
            return true;
    }
    return false;
}

bool DeleteFolderTree(const QString &folder)
{
    bool reported = false;
    return deleteTree(folder, reported);
}

bool CopyTemplateFile(const QString &source, const QString &target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QSaveFile out(target);
    // Without the direct-write fallback, open fails when no temporary file can be made, instead of
    // writing into the target in place.
    out.setDirectWriteFallback(false);
    // Unbuffered, so that a failed write (a full disk) is seen by commit.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    char buffer[64 * 1024];
    for (;;) {
        const qint64 n = in.read(buffer, sizeof buffer);
        if (n < 0) {
            out.cancelWriting();
            return false;
        }
        if (n == 0)
            break;
        if (out.write(buffer, n) != n) {
            out.cancelWriting();
            return false;
        }
    }
    // commit puts the finished temporary file in the target's place; when any step fails, the
    // target keeps its old content.
    return out.commit();
}

bool RemoveCatalogEntry(const QString &path)
{
    const QFileInfo info(path);
    const QString protectedFile = firstWriteProtected(path);
    if (!protectedFile.isEmpty()) {
        failedDelete(protectedFile);
        return false;
    }
    const bool isFolder = info.isDir() && !info.isSymLink();
    // When the trash is available but the move fails, the code falls through to the general
    // failure message.
    if (TrashAvailableFor(path)) {
        if (MoveToTrash(path))
            return true;
    } else if (isFolder) {
        bool reported = false;
        if (deleteTree(IncludeTrailingDelimiter(path), reported))
            return true;
        // deleteTree already showed a message for the file it stopped at.
        if (reported)
            return false;
    } else if (QFile::remove(path)) {
        return true;
    }
    prompt().message(isFolder ? QStringLiteral("Failed delete catalog %1!").arg(CatalogDisplayName(path))
                              : QStringLiteral("Failed delete file %1!").arg(info.fileName()),
                     PromptIcon::Error, PromptButtons::Ok);
    return false;
}

bool MoveCatalogEntry(const QString &source, const QString &target)
{
    // Never overwrites; a dangling link at the target also counts as taken.
    if (QFileInfo::exists(target) || QFileInfo(target).isSymLink())
        return false;
    const QFileInfo info(source);
    if (info.isDir() && !info.isSymLink())
        return QDir().rename(source, target);
    return QFile::rename(source, target);
}

bool IsSameOrInside(const QString &inner, const QString &outer)
{
    const auto resolved = [](const QString &path) {
        const QFileInfo info(path);
        const QString canonical = info.canonicalFilePath();
        // A path that does not exist has no canonical form, so its cleaned absolute path is used
        // and a future target can still be compared.
        return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
    };
    const QString in = resolved(inner);
    const QString out = resolved(outer);
    // The trailing "/" keeps "/t/ab" from counting as inside "/t/a".
    return in == out || in.startsWith(IncludeTrailingDelimiter(out));
}
