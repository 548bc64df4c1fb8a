// The SQLite layer: results, errors, opening and closing, and what a locked,
// read-only or foreign file does.

#include "profile_test_support.h"
#include "profiles/sql_quote.h"
#include "profiles/sqlite_db.h"
#include "profiles/sqlite_iterator.h"
#include "profiles/sqlite_result.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <sqlite3.h>

namespace {

class SQLiteDBTest : public ::testing::Test {
protected:
    // Each test gets its own fresh in-memory connection with the extra functions added.
    TSQLiteDB db{QStringLiteral(":memory:"), true};
};

TEST_F(SQLiteDBTest, ResultShapes)
{
    // Two statements in one Execute call; the second inserted row is NULL in both columns and is
    // read back below.
    db.Execute(QStringLiteral("CREATE TABLE t (a INTEGER, b TEXT); INSERT INTO t VALUES (1, 'x'), (NULL, NULL);"));

    auto none = db.Query(QStringLiteral("SELECT a, b FROM t WHERE a = 99;"));
    EXPECT_EQ(none->RowCount(), 0);
    // With no rows there are no field names, so name lookup gives -1 and the by-name getters fall
    // back to 0 and nullptr.
    EXPECT_EQ(none->FieldCount(), 0); // names come with the first row
    EXPECT_EQ(none->GetFieldIndex(QStringLiteral("a")), -1);
    EXPECT_EQ(none->GetAsIntByName(QStringLiteral("a"), 0), 0);
    EXPECT_EQ(none->GetAsBLOBByName(QStringLiteral("a"), 0), nullptr);

    auto r = db.Query(QStringLiteral("SELECT a, b FROM t ORDER BY rowid;"));
    ASSERT_EQ(r->RowCount(), 2);
    // Field names are looked up without regard to letter case.
    EXPECT_EQ(r->GetFieldIndex(QStringLiteral("B")), r->GetFieldIndex(QStringLiteral("b")));
    EXPECT_EQ(r->GetAsStringByName(QStringLiteral("b"), 1), QString()); // NULL
    EXPECT_EQ(r->GetAsIntByName(QStringLiteral("a"), 1), 0);
    EXPECT_EQ(r->GetAsInt(0, 0), 1);
    // A field or row just outside either end (-1, or the count) gives the empty defaults instead
    // of throwing.
    for (auto [field, row] : {std::pair{-1, 0}, {2, 0}, {0, -1}, {0, 2}}) {
        EXPECT_EQ(r->GetAsString(field, row), QString());
        EXPECT_EQ(r->GetAsInt64(field, row), 0);
        EXPECT_EQ(r->GetAsBLOB(field, row), nullptr);
    }
    EXPECT_EQ(r->GetFieldNames(5), QString());
    // Delete takes a row index; 7 is past the two rows and is ignored, so only Delete(0) brings
    // the count from 2 to 1.
    r->Delete(7); // out of range: nothing
    r->Delete(0);
    EXPECT_EQ(r->RowCount(), 1);
    EXPECT_EQ(r->Owner(), &db);

    // Only the last statement's rows; trailing blanks and a comment are no statement.
    auto second = db.Query(QStringLiteral("SELECT 1 AS one; SELECT 'two' AS two, 2.5e1 AS n;  -- done\n  "));
    // Only the second SELECT's two columns arrive, and "TWO" finds the column aliased "two"; 2.5e1
    // is read as the double 25.0.
    ASSERT_EQ(second->FieldCount(), 2);
    EXPECT_EQ(second->GetAsStringByName(QStringLiteral("TWO"), 0), QStringLiteral("two"));
    EXPECT_DOUBLE_EQ(second->GetAsDoubleByName(QStringLiteral("n"), 0), 25.0);
    EXPECT_EQ(second->GetAsInt(0, 0), 0); // text that is not a number

    // A null SQL string gives an empty result and raises no error.
    auto empty = db.Query(QString());
    EXPECT_EQ(empty->RowCount(), 0);
    EXPECT_EQ(empty->FieldCount(), 0);
}

TEST_F(SQLiteDBTest, NumbersReadWithPointWhateverTheLocale)
{
    // The values arrive as text and are parsed with '.' as the decimal point.
    auto r = db.Query(QStringLiteral("SELECT '3.75' AS d, '2147483648' AS big, '-9223372036854775808' AS min64;"));
    EXPECT_DOUBLE_EQ(r->GetAsDouble(0, 0), 3.75);
    // 2147483648 is 2^31, one past the largest 32-bit int, so GetAsInt gives 0 rather than a
    // wrapped value, while GetAsInt64 reads it, down to the lowest qint64.
    EXPECT_EQ(r->GetAsInt(1, 0), 0); // beyond 32 bits
    EXPECT_EQ(r->GetAsInt64(1, 0), 2147483648LL);
    EXPECT_EQ(r->GetAsInt64(2, 0), std::numeric_limits<qint64>::min());
}

TEST_F(SQLiteDBTest, RemoveTableNamesKeepsThePartAfterTheLastDot)
{
    db.Execute(QStringLiteral("CREATE TABLE t (a);"));
    db.Execute(QStringLiteral("INSERT INTO t VALUES (1);"));
    // "s.t.col" keeps "col" after its last dot, "plain" has no dot and stays, and "x." ends in its
    // dot, leaving an empty name.
    auto r = db.Query(QStringLiteral("SELECT a AS \"s.t.col\", a AS plain, a AS \"x.\" FROM t;"));
    r->RemoveTableNames();
    EXPECT_EQ(r->GetFieldNames(0), QStringLiteral("col"));
    EXPECT_EQ(r->GetFieldNames(1), QStringLiteral("plain"));
    EXPECT_EQ(r->GetFieldNames(2), QString());
}

TEST_F(SQLiteDBTest, BlobColumnKeepsRawBytesOtherColumnsReadAsText)
{
    db.Execute(QStringLiteral("CREATE TABLE b (raw BLOB, lower_raw blob);"));
    // Every byte value from 0 to 255 appears once, so any byte that was dropped or altered would
    // show in the comparison.
    QByteArray bytes;
    for (int i = 0; i < 256; ++i)
        bytes.append(char(i));
    QBuffer stream(&bytes);
    stream.open(QIODevice::ReadOnly);
    // The stream is bound to the single ?, while the second column gets the literal bytes 'A', 0,
    // 'B'.
    db.UpdateBLOB(QStringLiteral("INSERT INTO b (raw, lower_raw) VALUES (?, x'410042');"), stream);

    auto r = db.Query(QStringLiteral("SELECT raw, lower_raw FROM b;"));
    auto blob = r->GetAsBLOB(0, 0);
    ASSERT_NE(blob, nullptr);
    // The returned buffer comes back positioned after its 256th byte, so a reader must seek to 0
    // first.
    EXPECT_EQ(blob->pos(), 256);
    EXPECT_EQ(blob->data(), bytes);
    // Declared "blob" in small letters is not "BLOB": read as text, which
    // keeps the bytes after a zero too.
    EXPECT_EQ(r->GetAsString(1, 0), QString::fromLatin1("A\0B", 3));
}

TEST_F(SQLiteDBTest, ReusedResultIsClearedAlsoOnFailure)
{
    // A caller-owned result is filled by the overload that takes it by reference.
    TSQLiteResult result;
    db.Query(QStringLiteral("SELECT 1 AS a;"), result);
    EXPECT_EQ(result.Owner(), &db);
    EXPECT_EQ(result.RowCount(), 1);
    // The failing query must empty the reused result instead of leaving the previous row in it.
    sqliteErrorOf([&] { db.Query(QStringLiteral("SELECT * FROM missing;"), result); });
    EXPECT_EQ(result.RowCount(), 0);
    EXPECT_EQ(result.FieldCount(), 0);
}

TEST_F(SQLiteDBTest, ErrorsCarrySQLitesOwnMessage)
{
    // The table already holds 'a', so the last case below breaks the UNIQUE constraint.
    db.Execute(QStringLiteral("CREATE TABLE u (k TEXT UNIQUE); INSERT INTO u VALUES ('a');"));
    const struct {
        const char *sql;
        const char *message;
    } cases[] = {
        {"SELEC 1;", "near \"SELEC\": syntax error"},
        {"SELECT * FROM nowhere;", "no such table: nowhere"},
        {"SELECT StrLeft('abc', 'x');", "StrLeft: number expected"},
        {"SELECT 'x' GLOB '';", "empty SQMatchMaskEx() mask"},
        {"INSERT INTO u VALUES ('a');", "UNIQUE constraint failed: u.k"},
    };
    // Both SQLite's own errors and those raised by the added functions reach the caller with their
    // text unchanged.
    for (const auto &c : cases)
        EXPECT_EQ(sqliteErrorOf([&] { db.Execute(QString::fromUtf8(c.sql)); }), QString::fromUtf8(c.message))
            << c.sql;

    // Statements before the failing one stay executed.
    sqliteErrorOf([&] { db.Execute(QStringLiteral("INSERT INTO u VALUES ('b'); INSERT INTO u VALUES ('a');")); });
    EXPECT_EQ(db.Query(QStringLiteral("SELECT COUNT(*) FROM u;"))->GetAsInt(0, 0), 2);
}

TEST_F(SQLiteDBTest, ConnectionIsSetUpByThePragmas)
{
    auto value = [&](const char *pragma) {
        return db.Query(QStringLiteral("PRAGMA %1;").arg(QLatin1String(pragma)))->GetAsString(0, 0);
    };
    EXPECT_EQ(value("synchronous"), QStringLiteral("1"));
    EXPECT_EQ(value("temp_store"), QStringLiteral("2"));
    EXPECT_EQ(value("encoding"), QStringLiteral("UTF-8"));
    EXPECT_EQ(value("auto_vacuum"), QStringLiteral("0"));
}

TEST(SQLQuote, LiteralsForConcatenatedSQL)
{
    const struct {
        // Single quotes are doubled and a null QString gives ''. Printf-style %s and %q pass
        // through as plain text, and each NUL becomes char(0) joined with ||, the whole kept in
        // parentheses as one operand.
        QString value, quoted;
    } cases[] = {
        {QStringLiteral("O'Brien"), QStringLiteral("'O''Brien'")},
        {QString(), QStringLiteral("''")},
        {QStringLiteral("''"), QStringLiteral("''''''")},
        {QStringLiteral("%s%q"), QStringLiteral("'%s%q'")},
        {QString::fromUtf8("a\0b", 3), QStringLiteral("('a'||char(0)||'b')")},
        {QString::fromUtf8("\0", 1), QStringLiteral("(char(0))")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(QuoteSQLText(c.value), c.quoted) << c.value.toStdString();
}

TEST(SQLiteDBFile, OpenFailureNamesTheFile)
{
    QTemporaryDir dir;
    // The folder does not exist, so opening fails in the constructor, and the message names the
    // path in double quotes.
    const QString path = dir.filePath(QStringLiteral("no/such/folder/x.db"));
    EXPECT_EQ(sqliteErrorOf([&] { TSQLiteDB db(path, true); }),
              QStringLiteral("error opening database \"%1\"").arg(path));
}

TEST(SQLiteDBFile, CloseWithAnOpenCursorFailsAndKeepsTheConnection)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("c.db"));
    {
        TSQLiteDB db(path, true);
        db.Execute(QStringLiteral("CREATE TABLE t (a); INSERT INTO t VALUES (1), (2);"));
        // The cursor has stepped onto a row and not finished, which makes the following Close
        // fail.
        auto cursor = db.Iterator(QStringLiteral("SELECT a FROM t;"));
        ASSERT_TRUE(cursor->Next());
        // After the failed Close the connection stays open and still answers queries; once Clear
        // has finished the cursor, Close succeeds.
        EXPECT_EQ(sqliteErrorOf([&] { db.Close(); }), QStringLiteral("error closing database \"%1\"").arg(path));
        EXPECT_TRUE(db.IsOpen());
        EXPECT_EQ(db.Query(QStringLiteral("SELECT COUNT(*) FROM t;"))->GetAsInt(0, 0), 2);
        cursor->Clear();
        db.Close();
        EXPECT_FALSE(db.IsOpen());
    }
    {
        // Destroyed with a cursor still open: closes quietly, the cursor
        // finalises its statement later.
        auto db = std::make_unique<TSQLiteDB>(path, true);
        auto cursor = db->Iterator(QStringLiteral("SELECT a FROM t;"));
        ASSERT_TRUE(cursor->Next());
        // Destroying the database before the cursor must not throw.
        db.reset();
        cursor.reset();
    }
}

// A second connection of another program holds the database locked.
TEST(SQLiteDBFile, LockedDatabaseGivesBusyErrorAndLosesNothing)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("locked.db"));
    TSQLiteDB db(path, true);
    db.Execute(QStringLiteral("CREATE TABLE t (a TEXT); INSERT INTO t VALUES ('kept');"));

    sqlite3 *other = nullptr;
    // A raw sqlite3 handle on the same file plays the other program, and BEGIN EXCLUSIVE with a
    // write keeps the whole file locked.
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE; INSERT INTO t VALUES ('other');", nullptr, nullptr, nullptr),
              SQLITE_OK);

    // Both writing and reading get the same text, including its "unknown: " prefix.
    const QString busy = QStringLiteral("unknown: database is locked");
    EXPECT_EQ(sqliteErrorOf([&] { db.Execute(QStringLiteral("INSERT INTO t VALUES ('mine');")); }), busy);
    EXPECT_EQ(sqliteErrorOf([&] { db.Query(QStringLiteral("SELECT a FROM t;")); }), busy);

    // Once the other side rolls back, only 'kept' is left: neither 'other' nor the refused 'mine'
    // was stored.
    sqlite3_exec(other, "ROLLBACK;", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    auto r = db.Query(QStringLiteral("SELECT a FROM t;"));
    ASSERT_EQ(r->RowCount(), 1);
    EXPECT_EQ(r->GetAsString(0, 0), QStringLiteral("kept"));
}

TEST(SQLiteDBFile, SchemaChangedByAnotherProgramIsNoError)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("shared.db"));
    TSQLiteDB db(path, true);
    db.Execute(QStringLiteral("CREATE TABLE t (a); INSERT INTO t VALUES (1);"));
    // The cursor is prepared before the other connection changes the schema, yet both it and a new
    // query still run afterwards.
    auto cursor = db.Iterator(QStringLiteral("SELECT a FROM t;"));

    sqlite3 *other = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "CREATE TABLE u (b);", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);

    EXPECT_EQ(db.Query(QStringLiteral("SELECT a FROM t;"))->RowCount(), 1);
    ASSERT_TRUE(cursor->Next());
    EXPECT_EQ(cursor->GetAsInt(0, 0), 1);
}

TEST(SQLiteDBFile, ReadOnlyFileRefusesWritesAndLosesNothing)
{
    OpenTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ro.db"));
    {
        TSQLiteDB db(path, true);
        db.Execute(QStringLiteral("CREATE TABLE t (a TEXT); INSERT INTO t VALUES ('kept');"));
    }
    // The file is made read-only for owner, group and others before it is reopened.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    // The lambda returns an empty string when all is well, and otherwise the first mismatch or the
    // text of an exception.
    runUnprivileged([&]() -> QString {
        try {
            TSQLiteDB db(path, true);
            const QString message = sqliteErrorOf([&] { db.Execute(QStringLiteral("INSERT INTO t VALUES ('x');")); });
            if (message != QStringLiteral("attempt to write a readonly database"))
                return QStringLiteral("write gave: ") + message;
            auto r = db.Query(QStringLiteral("SELECT a FROM t;"));
            if (r->RowCount() != 1 || r->GetAsString(0, 0) != QStringLiteral("kept"))
                return QStringLiteral("stored rows changed");
        } catch (const std::exception &e) {
            return QString::fromUtf8(e.what());
        }
        return QString();
    });
}

TEST(SQLiteDBFile, FileThatIsNotADatabase)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("notes.txt"));
    // Some text repeated 200 times, long enough that SQLite sees a file that is not in its format.
    const QByteArray content = QByteArray("These are not the pages of a database.\n").repeated(200);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();

    TSQLiteDB db(path, true);
    EXPECT_EQ(sqliteErrorOf([&] { db.Query(QStringLiteral("SELECT * FROM sqlite_master;")); }),
              QStringLiteral("file is not a database"));
    EXPECT_EQ(sqliteErrorOf([&] { db.Execute(QStringLiteral("CREATE TABLE t (a);")); }),
              QStringLiteral("file is not a database"));
    // Neither failure wrote to the file; its content is byte for byte what was written.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), content);
}

} // namespace

// Views that recurse without end: a query through them is stopped after the
// time limit with an error naming the database, and the connection goes on.
TEST(SQLiteDBFile, EndlessViewsAreStoppedByTheTimeLimit)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("endless.db"));
    TSQLiteDB db(path, true);
    // The recursive CTE has no end, so any query through the view runs until something stops it.
    db.Execute(QStringLiteral(
        "CREATE VIEW numbers AS WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n)"
        " SELECT x FROM n;"
        "CREATE TABLE t (a); INSERT INTO t VALUES (1);"));
    // The limit is in milliseconds: 300 shows up in the message as "0.3 seconds".
    db.SetTimeLimit(300);
    // The three cases cover a query that reads every row, a query whose filter returns no row at
    // all, and a cursor's first step.
    const std::vector<std::function<void()>> queries = {
        [&] { db.Query(QStringLiteral("SELECT count(*) FROM numbers;")); },
        [&] { db.Query(QStringLiteral("SELECT x FROM numbers WHERE x < 0;")); },
        [&] { db.Iterator(QStringLiteral("SELECT x FROM numbers WHERE x < 0;"))->Next(); },
    };
    for (const auto &query : queries) {
        QElapsedTimer clock;
        clock.start();
        const QString message = sqliteErrorOf(query);
        // The 5000 ms bound only checks that the stop came long before a hang, not the exact time.
        EXPECT_LT(clock.elapsed(), 5000);
        EXPECT_TRUE(message.contains(QLatin1Char('"') + path + QLatin1Char('"'))) << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("stopped after 0.3 seconds"))) << message.toStdString();
    }
    // A cursor read slowly is timed per row, not as a whole.
    auto cursor = db.Iterator(QStringLiteral("SELECT x FROM numbers LIMIT 3;"));
    for (int row = 0; row < 3; ++row) {
        ASSERT_TRUE(cursor->Next());
        QThread::msleep(150);
    }
    EXPECT_FALSE(cursor->Next());
    // After the stopped queries the connection is still usable.
    EXPECT_EQ(db.Query(QStringLiteral("SELECT a FROM t;"))->GetAsInt(0, 0), 1);
}
