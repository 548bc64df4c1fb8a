#pragma once
// Reading files the user names (templates, settings, tables of values):
// only regular files are read, each up to a size limit, so that a FIFO, a
// device or a file that never ends gives one clear error instead of
// blocking or filling the memory.

#include "common/qm_error.h"

#include <QByteArray>
#include <QString>

class QFile;

// A file that cannot be read; reason() is the part after the file's name.
class EFileReadError : public QmError {
public:
    EFileReadError(const QString &name, const QString &reason)
        : QmError(QStringLiteral("Cannot read \"%1\": %2.").arg(name, reason)), m_reason(reason) {}
    QString reason() const { return m_reason; }

private:
    QString m_reason;
};

// Opens `path` for reading into `file` when it is a regular file of at most
// `maxBytes`; otherwise raises an EFileReadError "Cannot read "<shownAs>": <reason>."
// (`shownAs` defaults to `path`). Opening never waits for a FIFO's writer.
void openRegularFile(QFile &file, const QString &path, qint64 maxBytes,
                     const QString &shownAs = QString());

// The whole content of the regular file at `path`, under the same rules.
QByteArray readRegularFile(const QString &path, qint64 maxBytes, const QString &shownAs = QString());
