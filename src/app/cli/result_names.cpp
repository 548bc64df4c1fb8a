/*
 * Turns a row's value into a result file name. stemOf removes path separators, control characters
 * and "..", fileName cuts the stem so stem, addition and suffix together fit kMaxFileNameBytes of
 * UTF-8, and settle adds row additions until the case-folded name's hash is unused.
 */
#include "app/cli/result_names.h"

namespace {

qsizetype utf8Bytes(char32_t c)
{
    return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}

QString stemOf(const QString &value)
{
    QString stem;
    for (const QChar c : value) {
        if (c != u'/' && c != u'\\' && c.unicode() >= 0x20 && c.unicode() != 0x7F)
            stem.append(c);
    }
    while (stem.contains(QLatin1String("..")))
        stem.replace(QLatin1String(".."), QString());
    return stem.trimmed();
}

} // namespace

QString cutToBytes(const QString &text, qsizetype bytes)
{
    qsizetype used = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        // A surrogate pair counts as one four-byte character; for example, cutToBytes("aé", 2)
        // keeps "a", since "é" takes two bytes and the total would reach 3.
        const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        const char32_t c = pair ? QChar::surrogateToUcs4(text[i], text[i + 1]) : text[i].unicode();
        used += utf8Bytes(c);
        if (used > bytes)
            break;
        i += pair ? 2 : 1;
    }
    return text.left(i);
}

QString ResultNames::fileName(const QString &stem, const QString &addition) const
{
    const QString tail = addition + u'.' + m_suffix;
    // With suffix "docx" and no addition the tail is ".docx", 5 bytes, so the stem is cut to 250
    // bytes; trimming after the cut drops a blank the cut may leave at the end.
    return cutToBytes(stem, kMaxFileNameBytes - tail.toUtf8().size()).trimmed() + tail;
}

QString ResultNames::settle(const QString &value, int rowNumber)
{
    QString stem = stemOf(value);
    if (stem.isEmpty())
        stem = QString::number(rowNumber);
    QString name = fileName(stem, QString());
    // A first clash for row 7 adds " (row 7)", later ones " (row 7, 2)", " (row 7, 3)" and so on.
    const QString row = QStringLiteral(" (row %1").arg(rowNumber);
    const auto key = [](const QString &fileName) { return qHash(fileName.toCaseFolded(), 0); };
    for (int n = 1; m_used.contains(key(name)); ++n)
        name = fileName(stem, n == 1 ? row + u')' : QStringLiteral("%1, %2)").arg(row).arg(n));
    m_used.insert(key(name));
    return name;
}
