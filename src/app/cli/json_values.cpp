/*
 * Turns UTF-8 bytes into name/value pairs from one flat JSON object. readJsonValues decodes the
 * bytes and drops a leading byte order mark, then Parser walks the text with a single position,
 * m_pos, from the opening brace to the end. Values are kept as text: strings unescaped, numbers as
 * written, true and false as words, null as an empty string. Nested objects and arrays fall into
 * the value error. Every error goes through fail, which works out the line from the position.
 */
#include "app/cli/json_values.h"

#include "common/qm_error.h"

#include <QStringDecoder>

namespace {

// object() is meant to be called once: it consumes the whole text, and anything left after the
// closing brace is an error.
class Parser {
public:
    Parser(const QString &text, const QString &source) : m_text(text), m_source(source) {}

    NameValueList object()
    {
        NameValueList members;
        skipBlanks();
        expect(u'{', "an object must start with {");
        skipBlanks();
        // "{}" gives an empty list.
        if (peek() == u'}') {
            ++m_pos;
        } else {
            for (;;) {
                skipBlanks();
                if (peek() != u'"')
                    fail("a name in double quotes was expected");
                const QString name = string();
                skipBlanks();
                expect(u':', "a colon was expected after a name");
                skipBlanks();
                // A name given twice is appended both times, in file order, so the later member
                // comes after the earlier one.
                members.append({name, value()});
                skipBlanks();
                // After a comma the loop demands a quoted name, so a trailing comma such as {"a":
                // 1,} fails with "a name in double quotes was expected".
                if (peek() == u',') {
                    ++m_pos;
                    continue;
                }
                expect(u'}', "a comma or } was expected");
                break;
            }
        }
        skipBlanks();
        if (m_pos < m_text.size())
            fail("text follows the object");
        return members;
    }

private:
    [[noreturn]] void fail(const char *reason) const
    {
        const int line = int(m_text.left(m_pos).count(u'\n')) + 1;
        throw QmError(QStringLiteral("\"%1\" is not a JSON object of tag values: %2 on line %3.")
                          .arg(m_source, QString::fromLatin1(reason), QString::number(line)));
    }

    // Past the end this gives a null QChar, which matches none of the characters callers test for,
    // so running out of text takes their error path.
    QChar peek() const { return m_pos < m_text.size() ? m_text[m_pos] : QChar(); }

    void expect(QChar c, const char *reason)
    {
        if (peek() != c)
            fail(reason);
        ++m_pos;
    }

    void skipBlanks()
    {
        while (m_pos < m_text.size()
               && (m_text[m_pos] == u' ' || m_text[m_pos] == u'\t' || m_text[m_pos] == u'\n'
                   || m_text[m_pos] == u'\r'))
            ++m_pos;
    }

    // The caller has skipped blanks, so the first character decides the kind of value.
    QString value()
    {
        const QChar c = peek();
        if (c == u'"')
            return string();
        if (c == u'-' || (c >= u'0' && c <= u'9'))
            return number();
        for (const char *word : {"true", "false", "null"}) {
            const QLatin1StringView w(word);
            if (QStringView(m_text).mid(m_pos).startsWith(w)) {
                m_pos += w.size();
                // "null" gives an empty value and "true" the text "true".
                return w == QLatin1StringView("null") ? QString() : QString(w);
            }
        }
        fail("a value must be a string, a number, true, false or null");
    }

    // Checks the JSON number form but returns the characters unchanged: -1.50e+3 comes back as
    // "-1.50e+3", not as a converted value.
    QString number()
    {
        const qsizetype start = m_pos;
        if (peek() == u'-')
            ++m_pos;
        // Consumes a run of decimal digits and tells whether it held at least one.
        const auto digits = [&] {
            const qsizetype from = m_pos;
            while (peek() >= u'0' && peek() <= u'9')
                ++m_pos;
            return m_pos > from;
        };
        if (!digits())
            fail("a number has no digits");
        if (peek() == u'.') {
            ++m_pos;
            if (!digits())
                fail("a number has no digits after its point");
        }
        if (peek() == u'e' || peek() == u'E') {
            ++m_pos;
            if (peek() == u'+' || peek() == u'-')
                ++m_pos;
            if (!digits())
                fail("a number has no digits in its exponent");
        }
        return m_text.mid(start, m_pos - start);
    }

    int hex4()
    {
        if (m_pos + 4 > m_text.size())
            fail("\\u needs four hexadecimal digits");
        bool ok = false;
        const int v = m_text.mid(m_pos, 4).toInt(&ok, 16);
        if (!ok)
            fail("\\u needs four hexadecimal digits");
        m_pos += 4;
        return v;
    }

    QString string()
    {
        // Callers only enter with the current character a double quote.
        ++m_pos;   // the opening quote
        QString out;
        for (;;) {
            if (m_pos >= m_text.size())
                fail("a string is not closed");
            const QChar c = m_text[m_pos++];
            if (c == u'"')
                return out;
            // Raw characters below 0x20 are refused; inside a string they must be escaped.
            if (c.unicode() < 0x20)
                fail("a string holds a control character");
            if (c != u'\\') {
                out.append(c);
                continue;
            }
            // A backslash at the very end makes peek return a null QChar, which reaches the
            // default case and fails as an unknown escape.
            const QChar e = peek();
            ++m_pos;
            switch (e.unicode()) {
            case '"': out.append(u'"'); break;
            case '\\': out.append(u'\\'); break;
            case '/': out.append(u'/'); break;
            case 'b': out.append(QChar(0x08)); break;
            case 'f': out.append(QChar(0x0C)); break;
            case 'n': out.append(u'\n'); break;
            case 'r': out.append(u'\r'); break;
            case 't': out.append(u'\t'); break;
            case 'u': out.append(QChar(hex4())); break;
            default: fail("a string holds an unknown escape");
            }
        }
    }

    const QString m_text;
    const QString m_source;
    qsizetype m_pos = 0;
};

} // namespace

NameValueList readJsonValues(const QByteArray &json, const QString &source)
{
    // The whole input is decoded in one call; hasError then reports any invalid sequence anywhere
    // in it.
    QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decode(json);
    if (decode.hasError())
        throw QmError(QStringLiteral("\"%1\" is not valid UTF-8.").arg(source));
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return Parser(text, source).object();
}
