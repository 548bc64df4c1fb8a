/*
 * Registers the ANSICmp collation and a table of scalar SQL functions on an SQLite connection, all
 * doing their text work in the user's locale through locale_text and WildMatch. Each function
 * reads its arguments as UTF-8 into QString, turns them into code points where it counts or cuts
 * characters, and hands its result back as UTF-8 for SQLite to copy. lower, upper and glob reuse
 * the names of SQLite's built-in functions, so on this connection those names run these versions.
 */
#include "profiles/sql_extensions.h"

#include "profiles/locale_text.h"
#include "profiles/wild_match.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <algorithm>
#include <optional>
#include <string>
#include <sqlite3.h>

namespace {

bool isNull(sqlite3_value *value)
{
    return sqlite3_value_type(value) == SQLITE_NULL;
}

// An argument's text; NULL reads as empty text.
QString argText(sqlite3_value *value)
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(value));
    // Passing the byte length keeps text with embedded NUL characters whole. sqlite3_value_text is
    // called before sqlite3_value_bytes so that the length counts the UTF-8 form.
    return text ? QString::fromUtf8(text, sqlite3_value_bytes(value)) : QString();
}

// An argument as characters (code points), for counting and cutting.
std::u32string argChars(sqlite3_value *value)
{
    // Code points rather than UTF-16 units, so a character outside the BMP counts as one; for
    // example, StrLen of a single emoji is 1.
    const QList<uint> ucs4 = argText(value).toUcs4();
    return std::u32string(ucs4.begin(), ucs4.end());
}

// A 32-bit integer written as decimal text; none for NULL, empty or other text.
std::optional<int> argInt(sqlite3_value *value)
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(value));
    if (!text)
        return std::nullopt;
    bool ok = false;
    // Surrounding whitespace is ignored, and the rest must be a base-10 integer in int range. For
    // example, " 12 " gives 12, while "1.5" or "abc" gives none.
    const int n = QByteArray(text, sqlite3_value_bytes(value)).trimmed().toInt(&ok, 10);
    return ok ? std::optional<int>(n) : std::nullopt;
}

void resultText(sqlite3_context *context, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because `bytes` is freed when
    // this function returns.
    sqlite3_result_text(context, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
}

void resultChars(sqlite3_context *context, std::u32string_view chars)
{
    resultText(context, QString::fromUcs4(chars.data(), qsizetype(chars.size())));
}

int ansiCmp(void *, int lengthA, const void *a, int lengthB, const void *b)
{
    // Collation callback: both sides arrive as UTF-8 bytes with explicit lengths and no
    // terminating NUL.
    return localeCompareIgnoreCase(QString::fromUtf8(static_cast<const char *>(a), lengthA),
                                   QString::fromUtf8(static_cast<const char *>(b), lengthB));
}

void hasText(sqlite3_context *context, int, sqlite3_value **argv)
{
    const QString part = localeUpper(argText(argv[1]));
    // An empty search text never matches, not even in empty text. Otherwise case is ignored by
    // upper-casing both sides; for example, HasText('Mayer','AYE') is 1.
    const bool found = !part.isEmpty() && localeUpper(argText(argv[0])).contains(part);
    sqlite3_result_int(context, found ? 1 : 0);
}

void strEqu(sqlite3_context *context, int, sqlite3_value **argv)
{
    const bool nullA = isNull(argv[0]), nullB = isNull(argv[1]);
    int result;
    // NULL sorts before any text and two NULLs are equal. For example, StrEqu(NULL,'a') is -1 and
    // StrEqu('a',NULL) is 1.
    if (nullA || nullB)
        result = nullA && nullB ? 0 : nullB ? 1 : -1;
    else
        result = localeCompareIgnoreCase(argText(argv[0]), argText(argv[1]));
    sqlite3_result_int(context, result);
}

void strLen(sqlite3_context *context, int, sqlite3_value **argv)
{
    sqlite3_result_int(context, int(argChars(argv[0]).size()));
}

void strPos(sqlite3_context *context, int, sqlite3_value **argv)
{
    if (isNull(argv[0]) || isNull(argv[1])) {
        sqlite3_result_int(context, 0);
        return;
    }
    const QString part = argText(argv[0]);
    const std::u32string text = argChars(argv[1]);
    const std::size_t length = std::size_t(part.toUcs4().size());
    // Slides a window of the search text's length over the text, compares each window with the
    // case-blind collation, and returns the 1-based position of the first tie. For example,
    // StrPos('b','ABC') is 2. An empty search text ties at once and gives 1.
    for (std::size_t k = 0; k + length <= text.size(); ++k) {
        const QString here = QString::fromUcs4(text.data() + k, qsizetype(length));
        if (localeCompareIgnoreCase(part, here) == 0) {
            sqlite3_result_int(context, int(k + 1));
            return;
        }
    }
    sqlite3_result_int(context, 0);
}

void strLeft(sqlite3_context *context, int, sqlite3_value **argv)
{
    const std::optional<int> count = argInt(argv[1]);
    if (!count) {
        sqlite3_result_error(context, "StrLeft: number expected", -1);
        return;
    }
    const std::u32string text = argChars(argv[0]);
    // A negative count gives empty text, and a count past the end gives the whole text because
    // substr clamps the length.
    resultChars(context, std::u32string_view(text).substr(0, std::size_t(std::max(*count, 0))));
}

void strRight(sqlite3_context *context, int, sqlite3_value **argv)
{
    const std::optional<int> count = argInt(argv[1]);
    if (!count) {
        sqlite3_result_error(context, "StrRight: number expected", -1);
        return;
    }
    const std::u32string text = argChars(argv[0]);
    // keep is clamped to the text's length so the start offset cannot go below zero; for example,
    // StrRight('abc',5) is 'abc'.
    const std::size_t keep = std::min(std::size_t(std::max(*count, 0)), text.size());
    resultChars(context, std::u32string_view(text).substr(text.size() - keep));
}

void strMid(sqlite3_context *context, int, sqlite3_value **argv)
{
    const std::optional<int> start = argInt(argv[1]);
    if (!start) {
        sqlite3_result_error(context, "StrMid: number expected", -1);
        return;
    }
    const std::optional<int> count = argInt(argv[2]);
    if (!count) {
        sqlite3_result_error(context, "StrMid: two numbers expected", -1);
        return;
    }
    const std::u32string text = argChars(argv[0]);
    // The start is 1-based, and any value below 1 counts as 1. For example, StrMid('abcdef',2,3)
    // is 'bcd' and StrMid('abc',0,2) is 'ab'.
    const std::size_t from = std::size_t(std::max(*start, 1) - 1);
    // A start past the end or a negative count gives empty text, not an error.
    if (from >= text.size() || *count < 0) {
        resultText(context, QString());
        return;
    }
    resultChars(context, std::u32string_view(text).substr(from, std::size_t(*count)));
}

bool isBlank(QChar c)
{
    // Every code unit up to and including space counts as blank, so control characters are trimmed
    // along with spaces, but spaces above code 32 are not.
    return c.unicode() <= 32;
}

QString trimmed(const QString &text, bool left, bool right)
{
    qsizetype from = 0, to = text.size();
    while (left && from < to && isBlank(text[from]))
        ++from;
    while (right && to > from && isBlank(text[to - 1]))
        --to;
    return text.mid(from, to - from);
}

void strTrim(sqlite3_context *context, int, sqlite3_value **argv)
{
    resultText(context, trimmed(argText(argv[0]), true, true));
}

void strTrimLeft(sqlite3_context *context, int, sqlite3_value **argv)
{
    resultText(context, trimmed(argText(argv[0]), true, false));
}

void strTrimRight(sqlite3_context *context, int, sqlite3_value **argv)
{
    resultText(context, trimmed(argText(argv[0]), false, true));
}

void matchMask(sqlite3_context *context, int, sqlite3_value **argv)
{
    const QString mask = argText(argv[0]);
    // An empty mask is an SQL error, not a false result.
    if (mask.isEmpty()) {
        sqlite3_result_error(context, "empty MatchMask() mask", -1);
        return;
    }
    // true here matches MatchMaskEx without "!", so letter case counts; MatchMaskText passes false
    // instead.
    sqlite3_result_int(context, WildMatch(mask, argText(argv[1]), true) ? 1 : 0);
}

void matchMaskText(sqlite3_context *context, int, sqlite3_value **argv)
{
    const QString mask = argText(argv[0]);
    if (mask.isEmpty()) {
        sqlite3_result_error(context, "empty MatchMaskText() mask", -1);
        return;
    }
    sqlite3_result_int(context, WildMatch(mask, argText(argv[1]), false) ? 1 : 0);
}

// MatchMaskEx and glob: a leading "!" makes the match ignore letter case.
void matchMaskEx(sqlite3_context *context, int, sqlite3_value **argv)
{
    QString mask = argText(argv[0]);
    // Only the first "!" is a flag. A mask of "!" alone leaves an empty mask, which is an error.
    const bool ignoreCase = mask.startsWith(QLatin1Char('!'));
    if (ignoreCase)
        mask.remove(0, 1);
    if (mask.isEmpty()) {
        sqlite3_result_error(context, "empty SQMatchMaskEx() mask", -1);
        return;
    }
    sqlite3_result_int(context, WildMatch(mask, argText(argv[1]), !ignoreCase) ? 1 : 0);
}

void lowerText(sqlite3_context *context, int, sqlite3_value **argv)
{
    resultText(context, localeLower(argText(argv[0])));
}

void upperText(sqlite3_context *context, int, sqlite3_value **argv)
{
    resultText(context, localeUpper(argText(argv[0])));
}

struct Function {
    const char *name;
    int arguments;
    void (*call)(sqlite3_context *, int, sqlite3_value **);
};

// Argument counts are fixed, so SQLite rejects a call with any other number of arguments. SQLite
// calls glob with the pattern first for `text GLOB pattern`, so the pattern reaches matchMaskEx as
// the mask.
const Function functions[] = {
    {"HasText", 2, hasText},
    {"StrEqu", 2, strEqu},
    {"StrLen", 1, strLen},
    {"StrPos", 2, strPos},
    {"StrLeft", 2, strLeft},
    {"StrRight", 2, strRight},
    {"StrMid", 3, strMid},
    {"StrTrim", 1, strTrim},
    {"StrTrimLeft", 1, strTrimLeft},
    {"StrTrimRight", 1, strTrimRight},
    {"MatchMask", 2, matchMask},
    {"MatchMaskText", 2, matchMaskText},
    {"MatchMaskEx", 2, matchMaskEx},
    {"lower", 1, lowerText},
    {"upper", 1, upperText},
    {"glob", 2, matchMaskEx},
};

} // namespace

void registerSQLExtensions(sqlite3 *db)
{
    // SQLite keeps collations and functions per connection, so this must run on every connection
    // whose SQL uses these names.
    sqlite3_create_collation(db, "ANSICmp", SQLITE_UTF8, nullptr, ansiCmp);
    for (const Function &f : functions)
        sqlite3_create_function(db, f.name, f.arguments, SQLITE_UTF8, nullptr, f.call, nullptr, nullptr);
}
