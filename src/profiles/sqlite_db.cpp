#include "profiles/sqlite_db.h"

#include "profiles/sql_extensions.h"
#include "profiles/sqlite_error.h"
#include "profiles/sqlite_iterator.h"
#include "profiles/sqlite_result.h"
#include "profiles/sqlite_step.h"

#include <QIODevice>
#include <cstring>
#include <sqlite3.h>

namespace {

// Finalises a statement however its scope is left.
class FinalizeGuard {
public:
    explicit FinalizeGuard(sqlite3_stmt *statement) : m_statement(statement) {}
    ~FinalizeGuard() { sqlite3_finalize(m_statement); }
    FinalizeGuard(const FinalizeGuard &) = delete;
    FinalizeGuard &operator=(const FinalizeGuard &) = delete;

private:
    sqlite3_stmt *m_statement;
};

QString quotedName(const QString &fileName)
{
    return QLatin1Char('"') + fileName + QLatin1Char('"');
}

} // namespace

TSQLiteDB::TSQLiteDB(const QString &fileName, bool addExtensions) : m_fileName(fileName)
{
    // sqlite3_open16 can return a handle even when it fails, so it is closed here and m_db is
    // reset; the destructor then has nothing to close.
    if (sqlite3_open16(fileName.utf16(), &m_db) != SQLITE_OK) {
        if (m_db)
            sqlite3_close(m_db);
        m_db = nullptr;
        throw ESQLiteError(QStringLiteral("error opening database ") + quotedName(fileName));
    }
    if (addExtensions)
        registerSQLExtensions(m_db);
    // Looks at the clock every few thousand virtual machine instructions.
    sqlite3_progress_handler(m_db, 10000, &TSQLiteDB::onProgress, this);
    ApplyPragmas();
}

TSQLiteDB::~TSQLiteDB()
{
    // A statement still open keeps the connection alive until it is finalised.
    if (m_db && sqlite3_close(m_db) != SQLITE_OK)
        sqlite3_close_v2(m_db);
}

void TSQLiteDB::Close()
{
    if (!m_db)
        return;
    if (sqlite3_close(m_db) != SQLITE_OK)
        throw ESQLiteError(QStringLiteral("error closing database ") + quotedName(m_fileName));
    m_db = nullptr;
}

void TSQLiteDB::ApplyPragmas()
{
    static const char *const pragmas[] = {
        "PRAGMA auto_vacuum=0;",
        "PRAGMA count_changes=0;",
        "PRAGMA encoding=\"UTF-8\";",
        "PRAGMA full_column_names=0;",
        "PRAGMA legacy_file_format=ON;",
        "PRAGMA synchronous=1",
        "PRAGMA temp_store=2",
    };
    for (const char *pragma : pragmas) {
        try {
            Execute(QString::fromLatin1(pragma));
        } catch (const ESQLiteError &) {
            // A pragma this database refuses is left as it is.
        }
    }
}

sqlite3 *TSQLiteDB::connection() const
{
    if (!m_db)
        throw ESQLiteError(QStringLiteral("The database %1 is closed.").arg(quotedName(m_fileName)));
    return m_db;
}

int TSQLiteDB::onProgress(void *self)
{
    const auto *db = static_cast<const TSQLiteDB *>(self);
    // A nonzero return makes SQLite abandon the running step with SQLITE_INTERRUPT. The clock is
    // valid only while a step runs, so work outside a step is never cut off.
    return db->m_stepClock.isValid() && db->m_stepClock.hasExpired(db->m_timeLimitMs) ? 1 : 0;
}

int TSQLiteDB::Step(sqlite3_stmt *statement)
{
    m_stepClock.start();
    const int rc = sqlite3_step(statement);
    // The clock is read again here, so the interrupt is blamed on the time limit only when the
    // limit really passed. An interrupt with any other cause falls through to throwStepError.
    const bool outOfTime = rc == SQLITE_INTERRUPT && m_stepClock.hasExpired(m_timeLimitMs);
    // Invalidating the clock makes onProgress return 0 until the next Step starts it again.
    m_stepClock.invalidate();
    if (rc == SQLITE_ROW || rc == SQLITE_DONE)
        return rc;
    if (outOfTime) {
        sqlite3_reset(statement);
        throw ESQLiteError(
            QStringLiteral("A query of the database %1 was stopped after %2 seconds without an answer; "
                           "the database may hold a view or trigger that never ends.")
                .arg(quotedName(m_fileName))
                .arg(m_timeLimitMs / 1000.0));
    }
    throwStepError(m_db, statement, rc);
}

void TSQLiteDB::runStatements(const QString &sql, TSQLiteResult &result)
{
    sqlite3 *db = connection();
    const QByteArray text = sql.toUtf8();
    const char *tail = text.constData();
    // sqlite3_prepare_v2 moves tail past the statement it compiled, so each pass takes the next
    // statement; the loop stops at the terminating zero of the UTF-8 copy.
    while (*tail) {
        sqlite3_stmt *statement = nullptr;
        // The v2 form prepares again by itself when another connection has
        // changed the schema, instead of failing the statement.
        if (sqlite3_prepare_v2(db, tail, -1, &statement, &tail) != SQLITE_OK)
            throw ESQLiteError(sqliteMessage(db));
        if (!statement)
            continue; // only blanks or a comment were left
        FinalizeGuard guard(statement);
        // The result is cleared per statement, so only the last statement's rows remain. For
        // "INSERT ...; SELECT a FROM t" it holds the SELECT's rows.
        result.Clear();
        for (int rows = 0;; ++rows) {
            if (Step(statement) == SQLITE_DONE)
                break;
            const int columns = sqlite3_data_count(statement);
            // Names are taken from the first row only, so a statement that returns no rows leaves
            // the result without names.
            if (rows == 0)
                for (int i = 0; i < columns; ++i)
                    result.AddFieldName(QString::fromUtf8(sqlite3_column_name(statement, i)));
            result.AddRow();
            for (int i = 0; i < columns; ++i) {
                const char *declared = sqlite3_column_decltype(statement, i);
                // Only a declared type spelled exactly "BLOB" is read as a blob. Every other
                // column, numbers included, comes back as its text.
                const void *data = declared && std::strcmp(declared, "BLOB") == 0
                                       ? sqlite3_column_blob(statement, i)
                                       : sqlite3_column_text(statement, i);
                // The size is asked for after the data, so it matches the form just fetched.
                const int size = sqlite3_column_bytes(statement, i);
                // A NULL value has no data and becomes an empty byte array, the same as empty
                // text.
                result.AddValue(QByteArray(static_cast<const char *>(data), data ? size : 0));
            }
        }
    }
}

std::unique_ptr<TSQLiteResult> TSQLiteDB::Query(const QString &sql)
{
    auto result = std::make_unique<TSQLiteResult>(this);
    runStatements(sql, *result);
    return result;
}

void TSQLiteDB::Query(const QString &sql, TSQLiteResult &useThisRes)
{
    useThisRes.SetOwner(this);
    useThisRes.Clear();
    try {
        runStatements(sql, useThisRes);
    } catch (...) {
        // Clearing again drops the rows that the failing statement had already added.
        useThisRes.Clear();
        throw;
    }
}

void TSQLiteDB::Execute(const QString &sql)
{
    // The returned result is a temporary and is destroyed at once.
    Query(sql);
}

qint64 TSQLiteDB::LastRowid() const
{
    return sqlite3_last_insert_rowid(connection());
}

std::unique_ptr<TSQLiteIterator> TSQLiteDB::Iterator(const QString &sql)
{
    auto iterator = std::make_unique<TSQLiteIterator>();
    iterator->Prepare(this, sql);
    return iterator;
}

void TSQLiteDB::Iterator(const QString &sql, TSQLiteIterator &useThisIter)
{
    useThisIter.Prepare(this, sql);
}

void TSQLiteDB::UpdateBLOB(const QString &sql, QIODevice &blobData)
{
    // The check only looks for a '?' somewhere in the text; the stream is always bound to
    // parameter 1.
    if (!sql.contains(QLatin1Char('?')))
        throw ESQLiteError(QStringLiteral("SQL must include a ? parameter\r\n") + sql);
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt *statement = nullptr;
    const int prepared = sqlite3_prepare_v2(connection(), text.constData(), -1, &statement, nullptr);
    // The guard is set up before the check, so the statement is finalised on every throw below; a
    // null statement is accepted by sqlite3_finalize.
    FinalizeGuard guard(statement);
    if (prepared != SQLITE_OK || !statement)
        throw ESQLiteError(QStringLiteral("Could not prepare SQL statement\r\n") + sql);

    const qint64 size = blobData.size();
    // An empty stream gets no buffer and therefore raises the memory error.
    void *buffer = size > 0 ? sqlite3_malloc64(sqlite3_uint64(size)) : nullptr;
    if (!buffer)
        throw ESQLiteError(QStringLiteral("Error getting memory to save blob"));
    // Seeking to 0 stores the whole stream, whatever position the caller left it at.
    if (!blobData.seek(0) || blobData.read(static_cast<char *>(buffer), size) != size) {
        sqlite3_free(buffer);
        throw ESQLiteError(QStringLiteral("Could not read the whole stream to store it as a blob."));
    }
    // SQLite owns the buffer from here on, also when binding fails.
    if (sqlite3_bind_blob64(statement, 1, buffer, sqlite3_uint64(size), sqlite3_free) != SQLITE_OK)
        throw ESQLiteError(QStringLiteral("Error binding blob to database\r\n") + sql);
    // The clock applies the time limit to this step as well, but a timeout here ends in the
    // generic execution error.
    m_stepClock.start();
    const int rc = sqlite3_step(statement);
    m_stepClock.invalidate();
    if (rc != SQLITE_DONE)
        throw ESQLiteError(QStringLiteral("Error executing SQL statement\r\n") + sql);
}
