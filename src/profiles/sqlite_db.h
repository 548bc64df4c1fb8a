#pragma once
// One open SQLite database connection: runs SQL text into fully read results,
// steps a cursor over one statement, and stores a byte stream into a
// statement's parameter. Text crosses into SQLite as UTF-8.

#include <QString>
#include <memory>

struct sqlite3;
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

private:
    void runStatements(const QString &sql, TSQLiteResult &result);

    sqlite3 *m_db = nullptr;
    QString m_fileName;
};
