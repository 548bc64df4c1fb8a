#pragma once
// Settling the name of a template or catalog that is about to be created,
// copied, renamed or moved into a folder where the name may be taken: the
// user is asked whether to rewrite the existing entry or to type another name.

#include <QString>

enum TNameCheckResult {
    ncCancel,   // the user cancelled; do nothing
    ncReplace,  // go ahead under the unchanged name; the existing entry goes first
    ncProceed,  // go ahead under the name now held; nothing of that name exists
};

// True for a name that stays one entry of its folder: not empty, not "." or
// "..", and without "/" (or a NUL).
bool IsValidEntryName(const QString &name);

// For a catalog `name` in the folder `parent` (ending in "/"). A typed name
// loses everything up to and including its first dot.
TNameCheckResult CheckCatalogName(const QString &parent, QString &name);

// For a template `name` in `folder` (ending in "/"). A typed name gets the
// extension ".doc" in place of whatever followed its first dot.
TNameCheckResult CheckTemplateName(const QString &folder, QString &name);
