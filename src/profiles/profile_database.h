#pragma once
// The profile database file: opened with the program's SQL extensions, and
// made from the built-in schema, default auto-fill rows and sample profile
// only at the program's own default path.

#include <QString>
#include <memory>

class TQMOptions;
class TSQLiteDB;

// Opens the database at `path`. A missing file is an error naming it: a
// mistyped path must not turn into a new database with made-up profiles.
std::unique_ptr<TSQLiteDB> openProfileDatabase(const QString &path);

// Opens the database the options' DBPath names. When that is the program's
// default database (in the program's folder) and it is missing or empty, it
// is made first; any other missing path is an error naming it.
std::unique_ptr<TSQLiteDB> openConfiguredProfileDatabase(TQMOptions &options);

// Writes a new database at `path` (replacing any file there): the four
// profile tables, the default auto-fill rows and the sample profile. The file
// appears only when complete, readable and writable by its owner alone (less
// when the umask says so); its folder is created when missing.
void createProfileDatabase(const QString &path);

// The statements createProfileDatabase runs.
QString profileDatabaseSql();
