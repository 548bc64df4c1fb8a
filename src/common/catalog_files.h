#pragma once
// What the template library does to the file system: telling folders from
// files, naming a catalog folder, listing what a catalog shows, copying a
// template and taking entries away. A catalog is a folder; a template is a
// file in it ending in .doc, .docx or .rtf (in any letter case).

#include <QList>
#include <QString>

// True when `path` is a folder; a path whose details cannot be read (missing,
// no access) counts as a folder too.
bool IsFolder(const QString &path);

// The last component of `path` after one trailing "/" is dropped:
// "/t/Letters/" gives "Letters".
QString CatalogDisplayName(const QString &path);

// `path` with one "/" appended when it does not end in one.
QString IncludeTrailingDelimiter(const QString &path);

// `path` without the component after its last "/", ending in "/".
QString ExtractFileDir(const QString &path);

// True for a name ending in .doc, .docx or .rtf, in any letter case.
bool IsTemplateName(const QString &name);

// One entry a catalog shows: a sub-catalog or a template.
struct CatalogEntry {
    QString name;
    bool isFolder;
};

// The sub-folders and templates of `folder`, in the order the file system
// lists them (hidden entries included, other files left out). `listed` is set
// to false when the folder cannot be listed.
QList<CatalogEntry> ListCatalogEntries(const QString &folder, bool *listed = nullptr);

// True when `folder` holds at least one sub-folder or template.
bool HasTemplateEntries(const QString &folder);

// Deletes `folder` with everything in it, for good. A file that cannot be
// deleted (a write-protected one among them) stops it at once with
// "Failed delete file %s!"; what was deleted before stays deleted. Links are
// deleted themselves, never followed. True when the folder is gone.
bool DeleteFolderTree(const QString &folder);

// Copies `source` to `target`, replacing an existing target. The copy is
// written beside the target and renamed onto it at the end, so a failed copy
// leaves the target as it was. True on success; failures are not shown.
bool CopyTemplateFile(const QString &source, const QString &target);

// Takes a template file or a catalog folder away: into the desktop's trash
// when there is one for it, otherwise deleted for good. A write-protected
// file in it stops the removal before anything changes. Every failure is
// shown to the user; true when the entry is gone.
bool RemoveCatalogEntry(const QString &path);

// Moves a template or catalog from `source` to `target` (nothing may exist
// there). True on success; failures are not shown.
bool MoveCatalogEntry(const QString &source, const QString &target);

// True when `inner` is the entry `outer` itself or lies inside the folder
// `outer` (links resolved), so removing `outer` would take `inner` with it.
bool IsSameOrInside(const QString &inner, const QString &outer);
