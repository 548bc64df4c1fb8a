// The wildcard matcher: its grammar as one table, agreement with a direct
// backtracking reading of the grammar on random masks, and masks that a
// backtracking matcher could not finish.

#include "profile_test_support.h"
#include "profiles/sqlite_db.h"
#include "profiles/sqlite_result.h"
#include "profiles/wild_match.h"

#include <QRandomGenerator>

namespace {

// Checks the wildcard matcher three ways. A table of masks runs through SQL functions of an
// in-memory database. The 1-based range entry point is checked on its own. Seeded random masks are
// compared with reference, a recursive reading of the grammar. The last test feeds masks whose
// stars, pluses and open sets would make such a reading explode against a 100000-character text,
// so it completes only if the matcher handles them without trying every split.
TEST(WildMatch, CasesThroughSQL)
{
    // The SQL functions named in the table are called on this connection, so each case also
    // exercises how SQLite text values reach the matcher.
    TSQLiteDB db(QStringLiteral(":memory:"), true);
    // The table pins down the grammar: ? is one character, * any run, + zero or one character, and
    // ` makes the next character literal, a trailing ` never matching. [..] is a set of members
    // and ranges in either order, with ! to negate, and a set without its closing ] never matches.
    // MatchMask compares exactly, MatchMaskText folds case, and a leading ! turns on folding for
    // MatchMaskEx and glob.
    const struct {
        const char *function;
        const char *mask;
        const char *text;
        int expected;
    } cases[] = {
        {"MatchMask", "a*c", "abc", 1},
        {"MatchMask", "a*c", "ABC", 0},
        {"MatchMaskText", "a*c", "ABC", 1},
        {"MatchMaskEx", "!a*c", "ABC", 1},
        {"MatchMaskEx", "a*c", "ABC", 0},
        {"MatchMask", "ab+", "ab", 1},
        {"MatchMask", "ab+", "abc", 1},
        {"MatchMask", "ab+", "abcd", 0},
        {"MatchMask", "?", "", 0},
        {"MatchMask", "*", "", 1},
        {"MatchMask", "*+*", "", 1},
        {"MatchMask", "?", "é", 1}, // one character, not one byte
        {"MatchMask", "??", "😀", 0},
        {"MatchMask", "[a-c]x", "bx", 1},
        {"MatchMask", "[c-a]x", "bx", 1},
        {"MatchMask", "[!a-c]x", "bx", 0},
        {"MatchMask", "[!a-c]x", "dx", 1},
        {"MatchMask", "[abc]", "c", 1},
        {"MatchMask", "[]", "a", 0},
        {"MatchMask", "[a", "a", 0},
        {"MatchMask", "[a-", "a", 0},
        {"MatchMask", "[a-c", "b", 0},
        {"MatchMask", "[!", "a", 0},
        {"MatchMask", "[a-]x]", "`", 1}, // a range up to ']' and the member x
        {"MatchMask", "[a-]x]", "x", 1},
        {"MatchMask", "[ab-]x]", "a", 0},  // a first member that matches ends the set at the range's ']'
        {"MatchMask", "[ab-]x]", "ax]", 1},
        {"MatchMask", "a`*", "a*", 1},
        {"MatchMask", "a`*", "ab", 0},
        {"MatchMask", "`[`?`+``", "[?+`", 1},
        {"MatchMask", "abc`", "abc", 0},
        {"MatchMask", "abc`", "abc`", 0},
        {"MatchMask", "*.docx", "letter.docx", 1},
        {"MatchMask", "*.docx", "letter.doc", 0},
        {"MatchMaskText", "[A-C]*", "banana", 1},
        {"MatchMaskText", "É*", "école", 1},
        // Each character folds to one: İ stays one character, final ς is σ.
        {"MatchMaskText", "?", "İ", 1},
        {"MatchMaskText", "a?c", "AİC", 1},
        {"MatchMaskText", "İ?", "İx", 1},
        {"MatchMaskText", "*σ", "ΟΔΟΣ", 1},
        {"MatchMaskText", "[α-ω][α-ω]", "ΣΣ", 1},
        {"MatchMaskEx", "!?ſ", "xS", 1},
        {"glob", "!A?C", "abc", 1},
        {"glob", "a?c", "abbc", 0},
    };
    for (const auto &c : cases) {
        // The mask's single quotes are doubled, as SQL string literals require, before both
        // strings are wrapped in quotes; the function name is spliced in bare.
        const QString sql = QStringLiteral("SELECT %1(%2, %3);")
                                .arg(QString::fromUtf8(c.function), QString::fromUtf8(c.mask).replace("'", "''").prepend("'").append("'"),
                                     QString::fromUtf8(c.text).prepend("'").append("'"));
        // Streaming the SQL into the failure message shows which table row broke.
        EXPECT_EQ(db.Query(sql)->GetAsInt(0, 0), c.expected) << sql.toStdString();
    }
    // The GLOB operator puts the text first.
    EXPECT_EQ(db.Query(QStringLiteral("SELECT 'report.rtf' GLOB '*.rtf', 'report.rtf' GLOB '*.doc';"))->GetAsInt(1, 0), 0);
    // With two columns in the query above, GetAsInt(1, 0) picked the '*.doc' result, so the column
    // index comes before the row.
    EXPECT_EQ(db.Query(QStringLiteral("SELECT 'report.rtf' GLOB '*.rtf';"))->GetAsInt(0, 0), 1);
}

// Positions are 1-based and inclusive. Mask 2..4 of "xa*cx" is "a*c" and text 3..6 of "--abbc--"
// is "abbc", while 3..7 adds a trailing '-' that the final c cannot take.
TEST(WildMatch, RangesOfMaskAndText)
{
    const QString mask = QStringLiteral("xa*cx"), text = QStringLiteral("--abbc--");
    EXPECT_TRUE(WildMatchAt(mask, 2, 4, text, 3, 6));
    EXPECT_FALSE(WildMatchAt(mask, 2, 4, text, 3, 7));
    EXPECT_TRUE(WildMatchAt(mask, 0, -1, QStringLiteral("xaQcx"), -5, 99)); // clamped to the whole
    EXPECT_TRUE(WildMatchAt(mask, 3, 2, text, 5, 4));  // both ranges empty
    EXPECT_FALSE(WildMatchAt(mask, 3, 2, text, 5, 5)); // empty mask, one character
}

// The grammar read directly: "*" tries every later position, "+" both ways.
// Exponential, so only for short inputs.
bool reference(const std::u32string &m, size_t i, const std::u32string &t, size_t j)
{
    // Mask index i and text index j move in step. Each case either advances both, returns, or
    // recurses on the rest of the mask, so the answer comes from trying every way the mask can
    // split the text.
    while (i < m.size()) {
        // Once the text is used up, only * and + can still match, since both may take nothing;
        // anything else left in the mask fails.
        if (j >= t.size()) {
            for (; i < m.size(); ++i)
                if (m[i] != U'*' && m[i] != U'+')
                    return false;
            return true;
        }
        switch (m[i]) {
        case U'?':
            ++i, ++j;
            break;
        case U'*':
            while (i < m.size() && m[i] == U'*')
                ++i;
            if (i == m.size())
                return true;
            // Each later start position p for the rest of the mask is tried in turn, the star
            // taking t[j..p).
            for (size_t p = j; p < t.size(); ++p)
                if (reference(m, i, t, p))
                    return true;
            return false;
        case U'+':
            // Two branches per +, so forty pluses would mean about 2^40 calls, which is why the
            // long-text test below never uses this function.
            return reference(m, i + 1, t, j) || reference(m, i + 1, t, j + 1);
        case U'`':
            if (++i >= m.size() || m[i] != t[j])
                return false;
            ++i, ++j;
            break;
        // A set takes exactly one character; [] and [!] fail outright.
        case U'[': {
            if (++i >= m.size())
                return false;
            bool negated = m[i] == U'!';
            if (negated && ++i >= m.size())
                return false;
            if (m[i] == U']')
                return false;
            const char32_t c = t[j];
            bool matched = false;
            // Members are scanned until one matches or the closing ] is met. A - after a member
            // makes a range whose upper end may be any character, ] included, and the bounds may
            // come in either order.
            for (;;) {
                if (i >= m.size())
                    return false;
                const char32_t lo = m[i];
                if (lo == U']')
                    break;
                if (++i >= m.size())
                    return false;
                if (m[i] == U'-') {
                    if (++i >= m.size())
                        return false;
                    const char32_t hi = m[i++];
                    matched = (c >= std::min(lo, hi) && c <= std::max(lo, hi));
                } else {
                    matched = c == lo;
                }
                // Stopping on the first match leaves i inside the set, so the skip below ends the
                // set at the next ], which may be a range bound. For [ab-]x] and text a, a matches
                // first and the set closes after ab-, leaving x] as literals.
                if (matched)
                    break;
            }
            // A plain set needs a match and a negated one needs none; equality means neither
            // holds.
            if (matched == negated)
                return false;
            while (i < m.size() && m[i] != U']')
                ++i;
            if (i >= m.size())
                return false;
            ++i, ++j;
            break;
        }
        default:
            if (m[i] != t[j])
                return false;
            ++i, ++j;
        }
    }
    // With the mask used up, it is a match only if the text is used up too.
    return j >= t.size();
}

TEST(WildMatch, AgreesWithTheDirectReadingOnRandomMasks)
{
    // A fixed seed makes any failing mask reproducible from the message below.
    QRandomGenerator random(20261212);
    // Both alphabets carry the grammar's metacharacters, so sets, escapes and a literal ], -, ! or
    // * in the text all get exercised.
    const std::u32string maskAlphabet = U"ab*+?[]!-`", textAlphabet = U"ab]-!`*";
    auto draw = [&](const std::u32string &alphabet, int maxLength) {
        std::u32string s;
        // Lengths are drawn from 0 to maxLength inclusive, so empty masks and texts occur.
        for (int n = random.bounded(maxLength + 1); n > 0; --n)
            s += alphabet[random.bounded(int(alphabet.size()))];
        return s;
    };
    for (int round = 0; round < 20000; ++round) {
        const std::u32string mask = draw(maskAlphabet, 8), text = draw(textAlphabet, 7);
        // Start 1 and end -1 hand WildMatchAt the whole of both strings, matching reference's
        // start at index 0.
        ASSERT_EQ(WildMatchAt(mask, 1, -1, text, 1, -1), reference(mask, 0, text, 0))
            << "mask " << QString::fromStdU32String(mask).toStdString()
            << " text " << QString::fromStdU32String(text).toStdString();
    }
}

TEST(WildMatch, ManyStarsAgainstALongTextFinish)
{
    // A hundred thousand characters puts any matcher that retries every split of the stars far
    // beyond a test's running time.
    const QString text(100000, QLatin1Char('a'));
    EXPECT_FALSE(WildMatch(QStringLiteral("*a*a*a*a*a*a*a*a*b"), text, true));
    EXPECT_TRUE(WildMatch(QStringLiteral("*a*a*a*a*a*a*a*a*"), text, true));
    // Forty pluses before the star: each may take zero or one character, giving 2^40 ways for a
    // reading like reference.
    EXPECT_FALSE(WildMatch(QString(40, QLatin1Char('+')) + QStringLiteral("*b"), text, true));
    // The final B keeps this false whichever way the flag is set.
    EXPECT_FALSE(WildMatch(QStringLiteral("*A*A*A*A*A*A*A*B"), text, false));
    // Every "[" here is a set reaching to the end of the mask (each "]" is a
    // range bound), and the "_"s leave a thousand of them active at once.
    EXPECT_FALSE(WildMatch(QStringLiteral("*[a-]").repeated(2000),
                           QString(2000, QLatin1Char('_')) + QString(10000, QLatin1Char('z')), true));

    // The same star mask goes through MatchMask with the long text built inside SQL, so the SQL
    // path meets the same input size.
    TSQLiteDB db(QStringLiteral(":memory:"), true);
    EXPECT_EQ(db.Query(QStringLiteral("SELECT MatchMask('*a*a*a*a*a*a*a*a*b', printf('%.*c', 100000, 'a'));"))
                  ->GetAsInt(0, 0),
              0);
}

} // namespace
