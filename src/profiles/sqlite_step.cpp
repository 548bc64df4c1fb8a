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
    if (result == SQLITE_ERROR)
        throw ESQLiteError(message);
    if (result == SQLITE_MISUSE)
        throw ESQLiteError(QStringLiteral("misuse: ") + message);
    throw ESQLiteError(QStringLiteral("unknown: ") + message);
}
