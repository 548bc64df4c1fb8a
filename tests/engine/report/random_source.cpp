/*
 * Produces random plain text by joining one to `tokens` pieces, each drawn uniformly from a fixed
 * list that mixes the bracket strings, whole tags and halves of them with characters beyond ASCII,
 * one of which takes two QChars.
 */
#include "random_templates.h"

#include <QStringList>

QString RandomSource::text(const QString &left, const QString &right, int tokens)
{
    const QStringList pieces = {
        left, right, left + u'A' + right, left + QStringLiteral("Name") + right,
        left + QStringLiteral("日付") + right, left.left(1), right.left(1),
        QStringLiteral("A"), QStringLiteral("x"), QStringLiteral(" "), QStringLiteral("&<"),
        QStringLiteral("é"), QStringLiteral("€"), QStringLiteral("日本"), QStringLiteral("Жд"),
        QStringLiteral("😀"),
    };
    QString s;
    // below(tokens) gives 0 to tokens - 1, so n runs from 1 to tokens and the text is never empty.
    const int n = 1 + below(tokens);
    for (int i = 0; i < n; ++i)
        s += pick(pieces);
    return s;
}
