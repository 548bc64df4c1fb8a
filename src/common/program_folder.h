#pragma once
// The program's folder: where the database, the default catalog and the help
// live. Every default that names the program's folder goes through here.

#include <QString>

// $XDG_DATA_HOME/quillmere/ (~/.local/share/quillmere/ when unset or not an
// absolute path), created when missing. Always ends with "/".
QString programFolder();

// The read-only defaults that come with the program: share/quillmere/ beside
// the executable's bin/ folder, in a build tree and an install alike.
// Always ends with "/".
QString programDefaultsFolder();

// The file name of the profile database in both folders.
QString defaultDatabaseFileName();

// Start-up: copies what the program's folder lacks of the database, the
// sample templates folder and the help folder from `defaults`. A
// file already in the program's folder is never replaced, and a copy appears
// only when complete. Missing defaults are skipped; a copy that fails is
// reported through the prompt and the program goes on without it. With no
// `defaults`, those of programDefaultsFolder(), looked up only when the
// program's folder lacks something.
void installProgramDefaults(const QString &defaults = QString());
