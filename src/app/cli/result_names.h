#pragma once
// The file names of a CSV batch's results, settled row by row in table
// order, so that every run over the same table (and every shard of it)
// names each row alike.

#include <QSet>
#include <QString>

// File names are limited to this many bytes.
constexpr qsizetype kMaxFileNameBytes = 255;

// `text` cut to at most `bytes` bytes of UTF-8, never inside a character.
QString cutToBytes(const QString &text, qsizetype bytes);

class ResultNames {
public:
    // Results are named "<name>.<suffix>".
    explicit ResultNames(const QString &suffix) : m_suffix(suffix) {}

    // The file name of row `rowNumber` (from 1), made from `value`: without
    // path separators, "..", control characters and outer blanks, the row
    // number when nothing is left; cut to fit the file name limit. A name
    // an earlier row has (letter case aside) gets " (row N)", then
    // " (row N, 2)" and so on, until no row has it.
    QString settle(const QString &value, int rowNumber);

private:
    QString fileName(const QString &stem, const QString &addition) const;

    QString m_suffix;
    // Hashes of the case-folded names given so far, so that a table of any
    // length costs a few bytes a row; two names sharing a hash only make the
    // later one take " (row N)", the same in every run.
    QSet<size_t> m_used;
};
