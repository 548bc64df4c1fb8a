#include "profiles/wild_match.h"

#include <QList>
#include <algorithm>
#include <string>
#include <unicode/uchar.h>
#include <vector>

namespace {

constexpr char32_t Backquote = U'`';

std::u32string toCodePoints(const QString &text)
{
    const QList<uint> ucs4 = text.toUcs4();
    return std::u32string(ucs4.begin(), ucs4.end());
}

// Clamps a 1-based inclusive range to [0, length) as a half-open range.
void normalise(int length, int start, int end, int &from, int &to)
{
    if (end < 0 || end > length)
        end = length;
    if (start < 1)
        start = 1;
    from = start - 1;
    to = end < from ? from : end;
}

// Where each set of the mask leads on one text character. Sets may overlap
// (a "[" can be a member of an earlier set), so reading every set afresh for
// each active position could cost mask length squared per character; here
// the members are read once per character, from the end of the mask back.
class SetSteps {
public:
    SetSteps(std::u32string_view mask, int begin, int end)
        : m_mask(mask), m_begin(begin), m_end(end), m_members(end - begin + 1),
          m_closeAfter(end - begin + 1, -1)
    {
        for (int i = end - 1; i >= begin; --i)
            m_closeAfter[i - begin] = mask[i] == U']' ? i + 1 : m_closeAfter[i + 1 - begin];
    }

    // Reads the members for text character `c`.
    void prepare(char32_t c)
    {
        m_members[m_end - m_begin] = {Outcome::Unfinished, -1};
        for (int i = m_end - 1; i >= m_begin; --i)
            m_members[i - m_begin] = membersFrom(i, c);
    }

    // The mask position after the set that opens at `at` when it accepts the
    // prepared character, or -1. A set ends at the first "]" in the place of
    // a member; once a member has matched, at the next "]" after it.
    int step(int at) const
    {
        int i = at + 1;
        if (i >= m_end)
            return -1;
        const bool negated = m_mask[i] == U'!';
        if (negated && ++i >= m_end)
            return -1;
        if (m_mask[i] == U']')
            return -1;
        const Result &r = m_members[i - m_begin];
        if (r.outcome == Outcome::Unfinished || (r.outcome == Outcome::Matched) == negated)
            return -1;
        return r.after;
    }

private:
    enum class Outcome : unsigned char { Unfinished, Matched, Closed };
    // Matched: `after` is past the next "]" after the matching member (-1
    // when none); Closed: no member matched, `after` is past the "]" that
    // ends the set.
    struct Result {
        Outcome outcome;
        int after;
    };

    // The reading of the members that start at `i`; those after the first
    // one are already read.
    Result membersFrom(int i, char32_t c) const
    {
        const char32_t low = m_mask[i];
        if (low == U']')
            return {Outcome::Closed, i + 1};
        if (i + 1 >= m_end)
            return {Outcome::Unfinished, -1};
        int next = i + 1;
        bool matched;
        if (m_mask[next] == U'-') {
            if (i + 2 >= m_end)
                return {Outcome::Unfinished, -1};
            const char32_t high = m_mask[i + 2];
            next = i + 3;
            matched = low <= high ? (c >= low && c <= high) : (c >= high && c <= low);
        } else {
            matched = c == low;
        }
        if (matched)
            return {Outcome::Matched, m_closeAfter[next - m_begin]};
        return m_members[next - m_begin];
    }

    std::u32string_view m_mask;
    int m_begin;
    int m_end;
    std::vector<Result> m_members;      // by mask position from m_begin
    std::vector<int> m_closeAfter;      // past the first "]" at or after a position
};

} // namespace

bool WildMatchAt(std::u32string_view mask, int maskStart, int maskEnd,
                 std::u32string_view text, int textStart, int textEnd)
{
    int m0, m1, t0, t1;
    normalise(int(mask.size()), maskStart, maskEnd, m0, m1);
    normalise(int(text.size()), textStart, textEnd, t0, t1);

    // The set of mask positions (relative to m0) reachable after the text
    // read so far; position n means the mask is used up. "*" and "+" may
    // also be passed over without reading.
    const int n = m1 - m0;
    std::vector<char> active(n + 1, 0), next(n + 1, 0);
    const auto closeOver = [&](std::vector<char> &states) {
        for (int i = 0; i < n; ++i)
            if (states[i] && (mask[m0 + i] == U'*' || mask[m0 + i] == U'+'))
                states[i + 1] = 1;
    };
    active[0] = 1;
    closeOver(active);
    SetSteps sets(mask, m0, m1);

    for (int t = t0; t < t1; ++t) {
        const char32_t c = text[t];
        bool setsPrepared = false;
        std::fill(next.begin(), next.end(), 0);
        bool any = false;
        for (int i = 0; i < n; ++i) {
            if (!active[i])
                continue;
            int to = -1;
            switch (mask[m0 + i]) {
            case U'*':
                to = i;
                break;
            case U'?':
            case U'+':
                to = i + 1;
                break;
            case Backquote:
                if (i + 1 < n && mask[m0 + i + 1] == c)
                    to = i + 2;
                break;
            case U'[': {
                if (!setsPrepared) {
                    sets.prepare(c);
                    setsPrepared = true;
                }
                const int after = sets.step(m0 + i);
                to = after < 0 ? -1 : after - m0;
                break;
            }
            default:
                if (mask[m0 + i] == c)
                    to = i + 1;
            }
            if (to >= 0) {
                next[to] = 1;
                any = true;
            }
        }
        if (!any)
            return false;
        closeOver(next);
        active.swap(next);
    }
    return active[n] != 0;
}

bool WildMatchAt(const QString &mask, int maskStart, int maskEnd,
                 const QString &text, int textStart, int textEnd)
{
    return WildMatchAt(toCodePoints(mask), maskStart, maskEnd,
                       toCodePoints(text), textStart, textEnd);
}

namespace {

// Simple case folding: every code point maps to exactly one, so the mask's
// characters and the text's keep their count ("?" still meets one "İ").
std::u32string caseFolded(const QString &text)
{
    std::u32string codePoints = toCodePoints(text);
    for (char32_t &c : codePoints)
        c = char32_t(u_foldCase(UChar32(c), U_FOLD_CASE_DEFAULT));
    return codePoints;
}

} // namespace

bool WildMatch(const QString &mask, const QString &text, bool caseSensitive)
{
    if (caseSensitive)
        return WildMatchAt(mask, 1, -1, text, 1, -1);
    return WildMatchAt(caseFolded(mask), 1, -1, caseFolded(text), 1, -1);
}
