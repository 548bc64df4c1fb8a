#pragma once
// Reads CSV text as RFC 4180 defines it: fields separated by commas, records
// by line ends, fields in double quotes may hold commas, line ends and
// doubled quotes.

#include <QList>
#include <QString>
#include <QStringList>

// The records of `csv` in order; empty lines are skipped. A quoted field that
// is not closed, or text after a closing quote, raises a QmError naming
// `source` and the line.
QList<QStringList> readCsv(const QString &csv, const QString &source);
