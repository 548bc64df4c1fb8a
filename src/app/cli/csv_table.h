#pragma once
// Reads CSV text as RFC 4180 defines it: fields separated by commas, records
// by line ends, fields in double quotes may hold commas, line ends and
// doubled quotes. The text is UTF-8, read from its file a piece at a time,
// so a table of any length is never held whole.

#include <QFile>
#include <QString>
#include <QStringDecoder>
#include <QStringList>

class CsvReader {
public:
    // Opens `path`; raises a QmError naming it when it cannot be read, is
    // not a regular file or is too large.
    explicit CsvReader(const QString &path);

    // The next record, skipping empty lines; false at the end. Invalid UTF-8,
    // a quoted field that is not closed, or text after a closing quote
    // raises a QmError naming the file and the line.
    bool next(QStringList &record);
    // The line the last record ended on.
    int line() const { return m_line; }

private:
    bool get(QChar &c);
    bool peekIs(QChar c);
    bool fill();
    [[noreturn]] void fail(int line, const char *reason) const;

    QString m_path;
    QFile m_file;
    QStringDecoder m_decoder{QStringDecoder::Utf8};
    QString m_buffer;
    qsizetype m_pos = 0;
    bool m_started = false;
    int m_line = 1;
};
