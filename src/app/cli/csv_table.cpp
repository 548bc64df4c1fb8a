#include "app/cli/csv_table.h"

#include "common/qm_error.h"

namespace {

[[noreturn]] void fail(const QString &source, int line, const char *reason)
{
    throw QmError(QStringLiteral("\"%1\" is not valid CSV: %2 on line %3.")
                      .arg(source, QString::fromLatin1(reason), QString::number(line)));
}

} // namespace

QList<QStringList> readCsv(const QString &csv, const QString &source)
{
    QList<QStringList> records;
    QStringList record;
    QString field;
    bool quoted = false;       // inside a quoted field
    bool afterQuote = false;   // a quoted field just closed
    bool any = false;          // the record has something (a comma, a quote, text)
    int line = 1;
    int quoteLine = 1;
    const qsizetype n = csv.size();
    qsizetype i = csv.startsWith(QChar(0xFEFF)) ? 1 : 0;

    const auto endRecord = [&] {
        if (any || !field.isEmpty()) {
            record.append(field);
            records.append(record);
        }
        record.clear();
        field.clear();
        any = afterQuote = false;
    };

    for (; i < n; ++i) {
        const QChar c = csv[i];
        if (quoted) {
            if (c == u'"') {
                if (i + 1 < n && csv[i + 1] == u'"') {
                    field.append(u'"');
                    ++i;
                } else {
                    quoted = false;
                    afterQuote = true;
                }
            } else {
                if (c == u'\n')
                    ++line;
                field.append(c);
            }
            continue;
        }
        if (c == u',') {
            record.append(field);
            field.clear();
            any = true;
            afterQuote = false;
        } else if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < n && csv[i + 1] == u'\n')
                ++i;
            endRecord();
            ++line;
        } else if (afterQuote) {
            fail(source, line, "text follows a closing quote");
        } else if (c == u'"' && field.isEmpty()) {
            quoted = true;
            any = true;
            quoteLine = line;
        } else {
            field.append(c);
        }
    }
    if (quoted)
        fail(source, quoteLine, "a quoted field is not closed");
    endRecord();
    return records;
}
