#pragma once
// Turning SQLite's result codes into the layer's errors; shared by the
// connection and the cursor.

#include <QString>

struct sqlite3;
struct sqlite3_stmt;

// The connection's current error message.
QString sqliteMessage(sqlite3 *db);

// Throws the error of a failed step: "unknown: " + message for a busy
// database, "misuse: " + message for a misuse, the message alone for every
// other failure (a function's error, a constraint, a read-only file). The
// statement is reset first, so that the message is the failing statement's
// own and not a generic one.
[[noreturn]] void throwStepError(sqlite3 *db, sqlite3_stmt *statement, int result);
