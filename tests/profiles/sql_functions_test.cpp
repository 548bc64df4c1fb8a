// The SQL functions and collation that the connection gains, called through SQL.

#include "profile_test_support.h"
#include "profiles/sqlite_db.h"
#include "profiles/sqlite_result.h"

namespace {

class SQLFunctionsTest : public ::testing::Test {
protected:
    // The value of one SQL expression; "<NULL>" for a NULL result.
    QString eval(const QString &expression)
    {
        // The expression is pasted in twice, once as the value and once in parentheses under IS
        // NULL, so SQL NULL can be told apart from an empty string; for example,
        // eval("StrLen(NULL)") runs "SELECT StrLen(NULL) AS v, (StrLen(NULL)) IS NULL AS nul;",
        // which evaluates the expression twice.
        auto r = db.Query(QStringLiteral("SELECT %1 AS v, (%1) IS NULL AS nul;").arg(expression));
        // Column 1 of row 0 holds the NULL flag, and any nonzero value yields the marker. Because
        // no case below expects "<NULL>", rows such as upper(NULL) expecting "" show that these
        // functions return an empty, non-NULL text.
        return r->GetAsInt(1, 0) ? QStringLiteral("<NULL>") : r->GetAsString(0, 0);
    }

    // The second argument true makes the connection gain the extra functions and the collation;
    // the plain test further down opens with false and gets "no such function: StrLen".
    TSQLiteDB db{QStringLiteral(":memory:"), true};
};

// Every expected value is compared as text, so comparisons read "-1", "0" or "1" and booleans read
// "0" or "1". A NULL argument sorts below any text in StrEqu, and StrPos answers 0 for "not found"
// and for NULL.
TEST_F(SQLFunctionsTest, ResultsTable)
{
    const struct {
        const char *expression;
        const char *expected;
    } cases[] = {
        {"StrEqu('abc', 'ABC')", "0"},
        {"StrEqu('abc', 'abd')", "-1"},
        {"StrEqu('abd', 'ABC')", "1"},
        {"StrEqu(NULL, 'x')", "-1"},
        {"StrEqu('x', NULL)", "1"},
        {"StrEqu(NULL, NULL)", "0"},
        {"HasText('Hello', 'ELL')", "1"},
        {"HasText('Hello', '')", "0"},
        {"HasText('Hello', NULL)", "0"},
        {"HasText('straße', 'SS')", "1"},
        {"StrLen('abc')", "3"},
        {"StrLen(NULL)", "0"},
        {"StrLen('né😀')", "3"}, // characters, not bytes
        {"StrPos('B', 'abc')", "2"},
        {"StrPos('', 'abc')", "1"},
        {"StrPos(NULL, 'abc')", "0"},
        {"StrPos('x', NULL)", "0"},
        {"StrPos('cd', 'abc')", "0"},
        {"StrPos('É', 'caféx')", "4"}, // letter case ignored beyond ASCII
        {"StrPos('e', 'café')", "0"},   // accents count
        {"StrLeft('abc', 2)", "ab"},
        {"StrLeft('abc', 9)", "abc"},
        {"StrLeft('abc', 0)", ""},
        {"StrLeft('abc', -1)", ""},
        {"StrLeft('😀é', 1)", "😀"},
        {"StrRight('abcdef', 2)", "ef"},
        {"StrRight('abc', 0)", ""},
        {"StrRight('abc', 5)", "abc"},
        {"StrRight('aé😀', 2)", "é😀"},
        {"StrMid('abcdef', 2, 3)", "bcd"},
        {"StrMid('abc', 0, 2)", "ab"},
        {"StrMid('abc', 4, 1)", ""},
        {"StrMid('abc', 2, -1)", ""},
        {"StrMid('abc', 2, 99)", "bc"},
        {"StrTrim(char(9, 32, 97, 10, 98, 13, 32))", "a\nb"},
        {"StrTrimLeft('  a  ')", "a  "},
        {"StrTrimRight('  a  ')", "  a"},
        {"StrTrim(NULL)", ""},
        {"upper(NULL)", ""},
        {"lower(NULL)", ""},
        {"upper('straße')", "STRASSE"},
        {"lower('ÀÉÎ')", "àéî"},
        {"'ABC' = 'abc' COLLATE ANSICmp", "1"},
        {"'b' < 'C' COLLATE ANSICmp", "1"},
        {"'x' GLOB 'X'", "0"},
        {"'X' GLOB '!x'", "1"},
    };
    // Streaming the expression after the check names the failing row in the test output.
    for (const auto &c : cases)
        EXPECT_EQ(eval(QString::fromUtf8(c.expression)), QString::fromUtf8(c.expected)) << c.expression;
}

// StrLeft, StrRight and StrMid refuse text, NULL, the empty string, 1.5 and 4294967296 (2^32, past
// the 32-bit range) alike. StrMid reports which of its two counts is bad, and the GLOB case shows
// GLOB is routed to MatchMaskEx, where a lone '!' also counts as an empty mask.
TEST_F(SQLFunctionsTest, ErrorsTable)
{
    const struct {
        const char *expression;
        const char *message;
    } cases[] = {
        {"StrLeft('abc', 'x')", "StrLeft: number expected"},
        {"StrLeft('abc', NULL)", "StrLeft: number expected"},
        {"StrLeft('abc', '')", "StrLeft: number expected"},
        {"StrLeft('abc', 4294967296)", "StrLeft: number expected"},
        {"StrRight('abc', 1.5)", "StrRight: number expected"},
        {"StrMid('abc', 'a', 1)", "StrMid: number expected"},
        {"StrMid('abc', 1, 'b')", "StrMid: two numbers expected"},
        {"MatchMask('', 'x')", "empty MatchMask() mask"},
        {"MatchMask(NULL, 'x')", "empty MatchMask() mask"},
        {"MatchMaskText('', 'x')", "empty MatchMaskText() mask"},
        {"MatchMaskEx('!', 'x')", "empty SQMatchMaskEx() mask"},
        {"MatchMaskEx(NULL, 'x')", "empty SQMatchMaskEx() mask"},
        {"'x' GLOB ''", "empty SQMatchMaskEx() mask"},
    };
    // sqliteErrorOf runs the call, and its returned text is compared with the message the function
    // raised.
    for (const auto &c : cases)
        EXPECT_EQ(sqliteErrorOf([&] { eval(QString::fromUtf8(c.expression)); }), QString::fromUtf8(c.message))
            << c.expression;
}

TEST_F(SQLFunctionsTest, CollationOrdersIgnoringCase)
{
    // The mixed-case names are inserted out of order, so the result depends only on the ORDER BY
    // with the ANSICmp collation.
    db.Execute(QStringLiteral("CREATE TABLE n (s TEXT); INSERT INTO n VALUES ('banana'), ('Apple'), ('cherry'), ('apple2');"));
    auto r = db.Query(QStringLiteral("SELECT s FROM n ORDER BY s COLLATE ANSICmp;"));
    QStringList order;
    for (int i = 0; i < r->RowCount(); ++i)
        order << r->GetAsString(0, i);
    EXPECT_EQ(order, QStringList({"Apple", "apple2", "banana", "cherry"}));
}

TEST(SQLFunctionsPlain, WithoutExtensionsSQLitesOwnFunctionsStay)
{
    // Opened with false, the connection keeps SQLite's built-in upper, which returns NULL for
    // NULL, unlike the empty text the extension gives in the table above.
    TSQLiteDB db(QStringLiteral(":memory:"), false);
    // Only column 0, the upper(NULL) IS NULL check, is read here.
    EXPECT_EQ(db.Query(QStringLiteral("SELECT upper(NULL) IS NULL, 'x' GLOB 'x';"))->GetAsInt(0, 0), 1);
    EXPECT_EQ(sqliteErrorOf([&] { db.Execute(QStringLiteral("SELECT StrLen('a');")); }),
              QStringLiteral("no such function: StrLen"));
}

} // namespace
