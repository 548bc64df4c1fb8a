#pragma once
// A forward-only cursor over one statement: each Next loads the following row
// as row 0 of the inherited result.

#include "profiles/sqlite_result.h"

struct sqlite3_stmt;

class TSQLiteIterator : public TSQLiteResult {
public:
    TSQLiteIterator();
    ~TSQLiteIterator() override;

    // Finalises the statement (also in the middle of its rows; other
    // statements of the connection go on) and empties the cursor.
    void Clear() override;
    // Loads the next row; false after the last one, or when idle.
    bool Next();

private:
    friend class TSQLiteDB;
    void Prepare(TSQLiteDB *db, const QString &sql);

    sqlite3_stmt *m_statement = nullptr;
    int m_found = 0;
    bool m_done = true;
};
