#pragma once
// Turning SQLite's result codes into the layer's errors; shared by the
// connection and the cursor.

#include <QString>

struct sqlite3;
struct sqlite3_stmt;

// The connection's current error message.
QString sqliteMessage(sqlite3 *db);

// Throws the error of a failed step: the message for an error, "misuse: " +
// message for a misuse, "unknown: " + message otherwise (a busy database).
// The statement is reset first, so that the message is the failing
// statement's own (a function's error, a constraint) and not a generic one.
[[noreturn]] void throwStepError(sqlite3 *db, sqlite3_stmt *statement, int result);
