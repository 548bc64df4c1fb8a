#include "profiles/sqlite_transaction.h"

#include "profiles/sqlite_db.h"

#include <sqlite3.h>

namespace {
const char *const Savepoint = "qm_savepoint";
}

TSQLiteTransaction::TSQLiteTransaction(TSQLiteDB &db)
    : m_db(db), m_nested(sqlite3_get_autocommit(db.connection()) == 0)
{
    // IMMEDIATE takes the write lock now, so a busy database fails here,
    // before anything has been written.
    m_db.Execute(m_nested ? QStringLiteral("SAVEPOINT %1;").arg(QLatin1String(Savepoint))
                          : QStringLiteral("BEGIN IMMEDIATE;"));
}

TSQLiteTransaction::~TSQLiteTransaction()
{
    if (!m_open)
        return;
    try {
        m_db.Execute(m_nested ? QStringLiteral("ROLLBACK TO %1; RELEASE %1;").arg(QLatin1String(Savepoint))
                              : QStringLiteral("ROLLBACK;"));
    } catch (...) {
        // Rolling back is the clean-up of a failure already on its way.
    }
}

void TSQLiteTransaction::Commit()
{
    m_db.Execute(m_nested ? QStringLiteral("RELEASE %1;").arg(QLatin1String(Savepoint))
                          : QStringLiteral("COMMIT;"));
    m_open = false;
}
