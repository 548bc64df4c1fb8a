#include "profiles/wild_match.h"

#include "profiles/locale_text.h"

#include <QList>
#include <algorithm>
#include <string>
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

// The mask position after the set that opens at `at` when it accepts `c`,
// or -1. A set ends at the first "]" in the place of a member; once a member
// has matched, at the next "]" after it.
int setStep(std::u32string_view mask, int at, int end, char32_t c)
{
    int i = at + 1;
    if (i >= end)
        return -1;
    bool negated = false;
    if (mask[i] == U'!') {
        negated = true;
        if (++i >= end)
            return -1;
    }
    if (mask[i] == U']')
        return -1;
    bool matched = false;
    for (;;) {
        if (i >= end)
            return -1;
        const char32_t low = mask[i];
        if (low == U']')
            break;
        if (++i >= end)
            return -1;
        if (mask[i] == U'-') {
            if (++i >= end)
                return -1;
            const char32_t high = mask[i++];
            matched = low <= high ? (c >= low && c <= high) : (c >= high && c <= low);
        } else {
            matched = c == low;
        }
        if (matched)
            break;
    }
    if (matched == negated)
        return -1;
    for (; i < end; ++i)
        if (mask[i] == U']')
            return i + 1;
    return -1;
}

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

    for (int t = t0; t < t1; ++t) {
        const char32_t c = text[t];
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
                const int after = setStep(mask, m0 + i, m1, c);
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

bool WildMatch(const QString &mask, const QString &text, bool caseSensitive)
{
    if (caseSensitive)
        return WildMatchAt(mask, 1, -1, text, 1, -1);
    return WildMatchAt(localeLower(mask), 1, -1, localeLower(text), 1, -1);
}
