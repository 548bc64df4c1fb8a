#pragma once
// The profile database file: opened with the program's SQL extensions, and
// made from the built-in schema, default auto-fill rows and sample profile
// when it is missing.

#include <QString>
#include <memory>

class TSQLiteDB;

// Opens the database at `path`. A missing file, or an empty one such as
// SQLite leaves behind, is first made as createProfileDatabase makes it.
std::unique_ptr<TSQLiteDB> openProfileDatabase(const QString &path);

// Writes a new database at `path` (replacing any file there): the four
// profile tables, the default auto-fill rows and the sample profile. The file
// appears only when complete; its folder is created when missing.
void createProfileDatabase(const QString &path);

// The statements createProfileDatabase runs.
QString profileDatabaseSql();
