#pragma once
// One open SQLite database connection: runs SQL text into fully read results,
// steps a cursor over one statement, and stores a byte stream into a
// statement's parameter. Text crosses into SQLite as UTF-8.

#include <QElapsedTimer>
#include <QString>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;
class QIODevice;
class TSQLiteIterator;
class TSQLiteResult;

class TSQLiteDB {
public:
    // Opens `fileName` (SQLite creates a missing file empty); with
    // `addExtensions` registers the program's collation and SQL functions;
    // then sets up the connection with ApplyPragmas.
    TSQLiteDB(const QString &fileName, bool addExtensions);
    // Closes quietly; call Close first to learn of a failure.
    virtual ~TSQLiteDB();
    TSQLiteDB(const TSQLiteDB &) = delete;
    TSQLiteDB &operator=(const TSQLiteDB &) = delete;

    // Closes the connection; with a statement still open it throws
    // "error closing database "<file>"" and the connection stays open.
    // Running SQL after Close throws.
    void Close();
    bool IsOpen() const { return m_db != nullptr; }

    sqlite3 *DBPtr() const { return m_db; }
    QString FileName() const { return m_fileName; }

    // Runs every statement of `sql`; the result holds the rows of the last
    // statement. Statements before a failing one stay executed.
    std::unique_ptr<TSQLiteResult> Query(const QString &sql);
    // The same into `useThisRes`, which is cleared first (and on failure).
    void Query(const QString &sql, TSQLiteResult &useThisRes);
    void Execute(const QString &sql);
    qint64 LastRowid() const;

    // A cursor over the first statement of `sql`, ready for its first Next.
    std::unique_ptr<TSQLiteIterator> Iterator(const QString &sql);
    void Iterator(const QString &sql, TSQLiteIterator &useThisIter);

    // Runs `sql` once with the whole of `blobData` bound to its "?" parameter.
    void UpdateBLOB(const QString &sql, QIODevice &blobData);

    // The connection set-up (auto_vacuum, encoding, synchronous, temp
    // store, ...); a failing pragma is skipped. The constructor runs this
    // class's own; a derived class runs its override from its constructor.
    virtual void ApplyPragmas();

    // The open connection; throws when it was closed.
    sqlite3 *connection() const;

    // How long one step of a statement may run. Every query of a real
    // profile database takes a small part of it; a view that recurses
    // without end is stopped instead of hanging the program.
    static constexpr int kDefaultTimeLimitMs = 10000;
    void SetTimeLimit(int milliseconds) { m_timeLimitMs = milliseconds; }

    // Steps `statement` under the time limit and returns SQLITE_ROW or
    // SQLITE_DONE. A step that runs out of time raises an ESQLiteError
    // naming the database; other failures are raised as throwStepError does.
    int Step(sqlite3_stmt *statement);

private:
    void runStatements(const QString &sql, TSQLiteResult &result);
    static int onProgress(void *self);

    QElapsedTimer m_stepClock;
    int m_timeLimitMs = kDefaultTimeLimitMs;

    sqlite3 *m_db = nullptr;
    QString m_fileName;
};
