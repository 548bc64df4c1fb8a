#include "app/cli/csv_table.h"

#include "common/qm_error.h"
#include "common/regular_file.h"

namespace {

// Small: the table is read while documents are made, and its buffer is
// most of what a batch holds besides the template.
constexpr qint64 kChunk = 16 * 1024;
// Far above real use; the table is read a piece at a time whatever its size.
constexpr qint64 kMaxCsvFileBytes = 1ll << 30;

} // namespace

CsvReader::CsvReader(const QString &path)
    : m_path(path)
{
    openRegularFile(m_file, path, kMaxCsvFileBytes);
}

void CsvReader::fail(int line, const char *reason) const
{
    throw QmError(QStringLiteral("\"%1\" is not valid CSV: %2 on line %3.")
                      .arg(m_path, QString::fromLatin1(reason), QString::number(line)));
}

// Makes the next piece of the file the buffer; false at its end.
bool CsvReader::fill()
{
    while (m_pos >= m_buffer.size()) {
        const QByteArray bytes = m_file.read(kChunk);
        if (bytes.isEmpty()) {
            if (m_file.error() != QFileDevice::NoError)
                throw QmError(QStringLiteral("Cannot read \"%1\": %2.").arg(m_path, m_file.errorString()));
            return false;
        }
        m_buffer = m_decoder(bytes);
        m_pos = 0;
        if (m_decoder.hasError())
            throw QmError(QStringLiteral("\"%1\" is not valid UTF-8.").arg(m_path));
        if (!m_started) {
            m_started = true;
            if (m_buffer.startsWith(QChar(0xFEFF)))
                m_pos = 1;
        }
    }
    return true;
}

bool CsvReader::get(QChar &c)
{
    if (!fill())
        return false;
    c = m_buffer[m_pos++];
    return true;
}

bool CsvReader::peekIs(QChar c)
{
    return fill() && m_buffer[m_pos] == c;
}

bool CsvReader::next(QStringList &record)
{
    record.clear();
    QString field;
    bool quoted = false;       // inside a quoted field
    bool afterQuote = false;   // a quoted field just closed
    bool any = false;          // the record has something (a comma, a quote, text)
    int quoteLine = m_line;
    QChar c;
    while (get(c)) {
        if (quoted) {
            if (c == u'"') {
                if (peekIs(u'"')) {
                    field.append(u'"');
                    ++m_pos;
                } else {
                    quoted = false;
                    afterQuote = true;
                }
            } else {
                if (c == u'\n')
                    ++m_line;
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
            if (c == u'\r' && peekIs(u'\n'))
                ++m_pos;
            ++m_line;
            if (any || !field.isEmpty()) {
                record.append(field);
                return true;
            }
            afterQuote = false;
        } else if (afterQuote) {
            fail(m_line, "text follows a closing quote");
        } else if (c == u'"' && field.isEmpty()) {
            quoted = true;
            any = true;
            quoteLine = m_line;
        } else {
            field.append(c);
        }
    }
    if (quoted)
        fail(quoteLine, "a quoted field is not closed");
    if (any || !field.isEmpty()) {
        record.append(field);
        return true;
    }
    return false;
}
