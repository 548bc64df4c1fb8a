#include "profiles/sqlite_iterator.h"

#include "profiles/sqlite_db.h"
#include "profiles/sqlite_error.h"
#include "profiles/sqlite_step.h"

#include <sqlite3.h>

TSQLiteIterator::TSQLiteIterator() = default;

TSQLiteIterator::~TSQLiteIterator()
{
    TSQLiteIterator::Clear();
}

void TSQLiteIterator::Clear()
{
    // Finalising a statement left before its end stops it alone; the
    // connection's other statements are not interrupted.
    sqlite3_finalize(m_statement);
    m_statement = nullptr;
    SetOwner(nullptr);
    m_found = 0;
    m_done = true;
    TSQLiteResult::Clear();
}

void TSQLiteIterator::Prepare(TSQLiteDB *db, const QString &sql)
{
    Clear();
    sqlite3 *connection = db->connection();
    SetOwner(db);
    const QByteArray text = sql.toUtf8();
    const int rc = sqlite3_prepare_v2(connection, text.constData(), -1, &m_statement, nullptr);
    if (rc == SQLITE_MISUSE) {
        Clear();
        throw ESQLiteError(QStringLiteral("library used incorrectly"));
    }
    if (rc != SQLITE_OK) {
        const QString message = sqliteMessage(connection);
        Clear();
        throw ESQLiteError(message);
    }
    if (m_statement)
        m_done = false;
    else
        Clear();
}

bool TSQLiteIterator::Next()
{
    if (m_done || !Owner() || !Owner()->IsOpen() || !m_statement)
        return false;
    // After a failed step the statement stays until Clear, but is not
    // stepped again: after a reset it would start over and deliver its rows twice.
    m_done = true;
    if (Owner()->Step(m_statement) == SQLITE_DONE) {
        Clear();
        return false;
    }
    m_done = false;
    const int columns = sqlite3_data_count(m_statement);
    if (m_found == 0)
        for (int i = 0; i < columns; ++i)
            AddFieldName(QString::fromUtf8(sqlite3_column_name(m_statement, i)));
    if (RowCount() > 0)
        ClearRow(0);
    else
        AddRow();
    for (int i = 0; i < columns; ++i) {
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, i));
        AddValue(QByteArray(text, text ? sqlite3_column_bytes(m_statement, i) : 0));
    }
    ++m_found;
    return true;
}
