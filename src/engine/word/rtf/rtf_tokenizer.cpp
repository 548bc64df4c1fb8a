/*
 * Reads RTF bytes one token at a time from a cursor that next and binary move forward. Each token
 * records its byte span, so callers can copy the original bytes around it. A control word keeps
 * its letters as a view into the data, along with its optional signed parameter clamped to int.
 * The token also notes whether a following byte could extend the word. Past the end, next returns
 * an End token with an empty span.
 */
#include "engine/word/rtf/rtf_tokenizer.h"

namespace {

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

int hexValue(char c)
{
    if (isDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

RtfToken RtfTokenizer::next()
{
    RtfToken t;
    const qsizetype n = m_data.size();
    t.start = m_pos;
    if (m_pos >= n) {
        t.end = m_pos;
        return t;
    }
    const char c = m_data[m_pos];
    if (c == '{' || c == '}') {
        t.kind = c == '{' ? RtfToken::GroupOpen : RtfToken::GroupClose;
        t.end = ++m_pos;
        return t;
    }
    if (c != '\\') {
        t.kind = RtfToken::Text;
        t.symbol = c;
        t.end = ++m_pos;
        return t;
    }
    // A backslash: control word, control symbol, or \'hh.
    qsizetype p = m_pos + 1;
    if (p >= n) {
        // A lone backslash at the end of a truncated file reads as nothing.
        t.kind = RtfToken::Symbol;
        t.symbol = 0;
        t.end = m_pos = n;
        return t;
    }
    if (!isLetter(m_data[p])) {
        t.symbol = m_data[p];
        if (t.symbol == '\'') {
            // A hex digit is read only if it lies inside the data; a missing digit counts as
            // invalid.
            const int hi = p + 1 < n ? hexValue(m_data[p + 1]) : -1;
            const int lo = p + 2 < n ? hexValue(m_data[p + 2]) : -1;
            if (hi >= 0 && lo >= 0) {
                t.kind = RtfToken::HexByte;
                t.symbol = char(hi * 16 + lo);
                t.end = m_pos = p + 3;
                return t;
            }
            // A malformed \' escape carries no byte; skip what hex digits it has.
            p += 1 + (hi >= 0 ? 1 : 0);
            t.kind = RtfToken::Symbol;
            t.symbol = 0;
            t.openEnded = true;
            t.end = m_pos = p;
            return t;
        }
        t.kind = RtfToken::Symbol;
        t.end = m_pos = p + 1;
        return t;
    }
    const qsizetype nameStart = p;
    while (p < n && isLetter(m_data[p]))
        ++p;
    t.kind = RtfToken::Word;
    t.name = m_data.sliced(nameStart, p - nameStart);
    bool negative = false;
    if (p < n && m_data[p] == '-' && p + 1 < n && isDigit(m_data[p + 1])) {
        negative = true;
        ++p;
    }
    if (p < n && isDigit(m_data[p])) {
        qint64 value = 0;
        while (p < n && isDigit(m_data[p])) {
            // Digits past eleven stop adding to the value but are still consumed, so a long run
            // stays within qint64 and the clamp below gives INT_MAX or INT_MIN.
            if (value < 100000000000LL)
                value = value * 10 + (m_data[p] - '0');
            ++p;
        }
        if (negative)
            value = -value;
        t.param = int(qBound(qint64(INT_MIN), value, qint64(INT_MAX)));
        t.hasParam = true;
    }
    if (p < n && m_data[p] == ' ')
        ++p;
    else
        t.openEnded = true;
    t.end = m_pos = p;
    return t;
}

RtfToken RtfTokenizer::binary(qsizetype start, qint64 count)
{
    RtfToken t;
    t.kind = RtfToken::Binary;
    t.start = start;
    const qint64 left = m_data.size() - m_pos;
    // The count is clamped to the bytes left, so a negative count skips nothing and an oversized
    // one stops at the end.
    m_pos += qsizetype(qBound<qint64>(0, count, left));
    t.end = m_pos;
    return t;
}
