/*
 * Turns text into an SQL literal: text without U+0000 goes through SQLite's %q formatting, which
 * doubles single quotes, while text containing U+0000 is split on it and rejoined around char(0).
 */
#include "profiles/sql_quote.h"

#include <QStringList>
#include <sqlite3.h>

namespace {

QString quotePiece(const QString &piece)
{
    if (piece.isEmpty())
        return QStringLiteral("''");
    char *formatted = sqlite3_mprintf("'%q'", piece.toUtf8().constData());
    const QString result = QString::fromUtf8(formatted);
    sqlite3_free(formatted);
    return result.isEmpty() ? QStringLiteral("''") : result;
}

} // namespace

QString QuoteSQLText(const QString &value)
{
    if (!value.contains(QChar(0)))
        return quotePiece(value);
    QStringList parts;
    // For "a\0b" this gives ('a'||char(0)||'b'). For "\0x" the empty first piece is skipped,
    // giving (char(0)||'x').
    const QStringList pieces = value.split(QChar(0));
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (i > 0)
            parts << QStringLiteral("char(0)");
        if (!pieces[i].isEmpty())
            parts << quotePiece(pieces[i]);
    }
    return QLatin1Char('(') + parts.join(QStringLiteral("||")) + QLatin1Char(')');
}
