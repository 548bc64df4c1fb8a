// The cursor and the storing of a byte stream.

#include "profile_test_support.h"
#include "profiles/sqlite_db.h"
#include "profiles/sqlite_iterator.h"

#include <QBuffer>

namespace {

class SQLiteIteratorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Three rows, with n and s matching, so each test can tell which row it got.
        db.Execute(QStringLiteral("CREATE TABLE t (n INTEGER, s TEXT);"
                                  "INSERT INTO t VALUES (1, 'one'), (2, 'two'), (3, 'three');"));
    }

    TSQLiteDB db{QStringLiteral(":memory:"), true};
};

TEST_F(SQLiteIteratorTest, DeliversRowsOneAtATime)
{
    // The cursor yields only the rows of the first SELECT; the second one produces nothing here.
    auto it = db.Iterator(QStringLiteral("SELECT n, s FROM t ORDER BY n; SELECT 'ignored';"));
    QStringList seen;
    while (it->Next()) {
        // Each Next holds exactly one row, always read at row index 0.
        EXPECT_EQ(it->RowCount(), 1);
        seen << it->GetAsStringByName(QStringLiteral("S"), 0);
    }
    EXPECT_EQ(seen, QStringList({"one", "two", "three"}));
    // Done: empty, and Next stays false.
    EXPECT_EQ(it->FieldCount(), 0);
    EXPECT_EQ(it->RowCount(), 0);
    EXPECT_FALSE(it->Next());
    EXPECT_EQ(it->Owner(), nullptr);
}

TEST_F(SQLiteIteratorTest, IdleAndEmptyCursors)
{
    // A default-constructed cursor has no statement, so Next is simply false.
    TSQLiteIterator fresh;
    EXPECT_FALSE(fresh.Next());

    auto none = db.Iterator(QStringLiteral("SELECT n FROM t WHERE n > 99;"));
    EXPECT_FALSE(none->Next());
    EXPECT_EQ(none->FieldCount(), 0);
    EXPECT_EQ(none->RowCount(), 0);

    // SQL of blanks and a comment gives a cursor that ends at once, without an error.
    auto blank = db.Iterator(QStringLiteral("  -- nothing\n"));
    EXPECT_FALSE(blank->Next());

    // A reused cursor starts over on its new statement.
    db.Iterator(QStringLiteral("SELECT s FROM t WHERE n = 2;"), fresh);
    ASSERT_TRUE(fresh.Next());
    EXPECT_EQ(fresh.GetAsString(0, 0), QStringLiteral("two"));
}

TEST_F(SQLiteIteratorTest, ClearingOneCursorLeavesAnotherGoing)
{
    // Two cursors on one connection step independently: the second one, having read 3, goes on to
    // 2 and 1 after the first is cleared.
    auto first = db.Iterator(QStringLiteral("SELECT n FROM t ORDER BY n;"));
    auto second = db.Iterator(QStringLiteral("SELECT n FROM t ORDER BY n DESC;"));
    ASSERT_TRUE(first->Next());
    ASSERT_TRUE(second->Next());
    first->Clear();
    EXPECT_FALSE(first->Next());

    QList<int> rest;
    while (second->Next())
        rest << second->GetAsInt(0, 0);
    EXPECT_EQ(rest, QList<int>({2, 1}));
    // The cleared statement no longer holds the connection open.
    db.Close();
}

TEST_F(SQLiteIteratorTest, PrepareAndStepErrors)
{
    TSQLiteIterator reused;
    db.Iterator(QStringLiteral("SELECT n FROM t;"), reused);
    // The failed prepare leaves the reused cursor stopped, not still on its previous statement.
    EXPECT_EQ(sqliteErrorOf([&] { db.Iterator(QStringLiteral("SELECT * FROM nowhere;"), reused); }),
              QStringLiteral("no such table: nowhere"));
    EXPECT_FALSE(reused.Next());

    // The third argument 'x' makes StrMid fail on the first step, and after that error Next stays
    // false.
    auto failing = db.Iterator(QStringLiteral("SELECT StrMid(s, n, 'x') FROM t;"));
    EXPECT_EQ(sqliteErrorOf([&] { failing->Next(); }), QStringLiteral("StrMid: two numbers expected"));
    EXPECT_FALSE(failing->Next()); // never starts over
}

TEST_F(SQLiteIteratorTest, UpdateBLOBStoresAnyBytes)
{
    db.Execute(QStringLiteral("CREATE TABLE b (id INTEGER PRIMARY KEY, data BLOB);"));
    QByteArray bytes;
    // 70000 bytes following the pattern (i * 7) & 0xFF, more than 65536 bytes in all.
    for (int i = 0; i < 70000; ++i)
        bytes.append(char((i * 7) & 0xFF));
    QBuffer stream(&bytes);
    stream.open(QIODevice::ReadOnly);
    // Even with the position at 1234, the stored value equals all of the bytes.
    stream.seek(1234); // the whole stream is stored wherever it stands
    db.UpdateBLOB(QStringLiteral("INSERT INTO b (data) VALUES (?);"), stream);
    auto r = db.Query(QStringLiteral("SELECT data FROM b;"));
    EXPECT_EQ(r->GetAsBLOB(0, 0)->data(), bytes);
}

TEST_F(SQLiteIteratorTest, UpdateBLOBErrors)
{
    QByteArray some("x"), nothing;
    QBuffer full(&some), empty(&nothing);
    full.open(QIODevice::ReadOnly);
    empty.open(QIODevice::ReadOnly);
    const struct {
        QString sql;
        QBuffer *stream;
        QString message;
    } cases[] = {
        // No "?": refused before the SQL is even prepared.
        {QStringLiteral("INSERT INTO nowhere VALUES (1);"), &full,
         QStringLiteral("SQL must include a ? parameter\r\nINSERT INTO nowhere VALUES (1);")},
        {QStringLiteral("INSERT INTO nowhere VALUES (?);"), &full,
         QStringLiteral("Could not prepare SQL statement\r\nINSERT INTO nowhere VALUES (?);")},
        {QStringLiteral("UPDATE t SET s = ?;"), &empty, QStringLiteral("Error getting memory to save blob")},
        {QStringLiteral("INSERT INTO t (n) VALUES (StrLeft(?, 'x'));"), &full,
         QStringLiteral("Error executing SQL statement\r\nINSERT INTO t (n) VALUES (StrLeft(?, 'x'));")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(sqliteErrorOf([&] { db.UpdateBLOB(c.sql, *c.stream); }), c.message);
    // None of the four attempts stored NULL or empty text in s, which all three setup rows have
    // filled in.
    EXPECT_EQ(db.Query(QStringLiteral("SELECT COUNT(*) FROM t WHERE s IS NULL OR s = '';"))->GetAsInt(0, 0), 0);
}

} // namespace
