/*
 * Builds the layer's errors from a connection's current message; throwStepError resets the
 * statement and then chooses a prefix from the result code.
 */
#include "profiles/sqlite_step.h"

#include "profiles/sqlite_error.h"

#include <sqlite3.h>

QString sqliteMessage(sqlite3 *db)
{
    return QString::fromUtf8(sqlite3_errmsg(db));
}

void throwStepError(sqlite3 *db, sqlite3_stmt *statement, int result)
{
    sqlite3_reset(statement);
    const QString message = sqliteMessage(db);
    // Masking with 0xFF reduces an extended code to its primary one, so SQLITE_BUSY_SNAPSHOT still
    // counts as busy.
    switch (result & 0xFF) {
    case SQLITE_BUSY:
        throw ESQLiteError(QStringLiteral("unknown: ") + message);
    case SQLITE_MISUSE:
        throw ESQLiteError(QStringLiteral("misuse: ") + message);
    default:
        throw ESQLiteError(message);
    }
}
