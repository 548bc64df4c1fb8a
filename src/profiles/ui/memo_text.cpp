/*
 * Converts line breaks: reading turns each "\n" into CR LF; writing turns CR LF and a lone CR into
 * "\n".
 */
#include "profiles/ui/memo_text.h"

#include <QPlainTextEdit>
#include <QRegularExpression>

QString memoText(const QPlainTextEdit &memo)
{
    return memo.toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

void setMemoText(QPlainTextEdit &memo, const QString &stored)
{
    // CR LF is tried before a lone CR, so "a\r\nb" yields one break, not two.
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r"));
    memo.setPlainText(QString(stored).replace(lineEnd, QStringLiteral("\n")));
}
