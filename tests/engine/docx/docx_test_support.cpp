/*
 * Spells out control characters in text as escapes, so expected strings and test failures show
 * paragraph marks, cell ends and breaks as readable text.
 */
#include "docx_test_support.h"

QString visible(const QString &text)
{
    QString out;
    for (QChar c : text) {
        switch (c.unicode()) {
        case u'\r': out += QStringLiteral("\\r"); break;
        case u'\a': out += QStringLiteral("\\a"); break;
        case u'\t': out += QStringLiteral("\\t"); break;
        case u'\v': out += QStringLiteral("\\v"); break;
        case u'\f': out += QStringLiteral("\\f"); break;
        default:
            // Any other control character below a space becomes \x and two lowercase hex digits,
            // so 0x0E prints as \x0e. Characters from a space up are copied as they are.
            if (c.unicode() < 0x20)
                out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    return out;
}
