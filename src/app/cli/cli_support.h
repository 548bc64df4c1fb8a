#pragma once
// What the commands of quillmere-fill share: the usage error, reading the
// argument list, and writing to standard output and standard error.

#include "common/qm_error.h"

#include <QString>
#include <QStringList>

// A command line that does not fit the usage: exit status 1.
class UsageError : public QmError {
public:
    using QmError::QmError;
};

// Walks a command's arguments.
class ArgumentReader {
public:
    explicit ArgumentReader(const QStringList &args) : m_args(args) {}

    bool atEnd() const { return m_next >= m_args.size(); }
    QString next() { return m_args.at(m_next++); }
    // The value that must follow `option`.
    QString valueOf(const QString &option);

private:
    QStringList m_args;
    qsizetype m_next = 0;
};

void printOut(const QString &text);
// Writes what printOut buffered; raises QmError naming standard output when
// any of it could not be written.
void flushOut();
// "quillmere-fill: warning: <text>" on standard error.
void warn(const QString &text);
// The lower-case suffix of `path`, which must be one of `allowed`.
QString requireSuffix(const QString &path, const QStringList &allowed);
