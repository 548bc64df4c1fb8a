#pragma once
// Writing a document file so that it appears whole or not at all: the data
// goes to a temporary file beside the target, which is then renamed.

#include "common/qm_error.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

// A file that could not be written; reason() is the system's reason.
class EFileWriteError : public QmError {
public:
    EFileWriteError(const QString &path, const QString &reason)
        : QmError(QStringLiteral("Cannot write \"%1\": %2.").arg(path, reason)), m_reason(reason) {}
    QString reason() const { return m_reason; }

private:
    QString m_reason;
};

// Writes the file at the path it is given.
using FileWriter = std::function<void(const QString &path)>;

// Writes `path` through `write`, replacing a file of that name, and syncs
// it to disk. A file replaced keeps its permissions, never wider than the
// umask allows; a new file gets those the umask gives. On failure nothing is
// left behind and a QmError names the file and the reason; an
// EFileWriteError raised by `write` for the temporary file is raised again
// naming `path`.
void writeFileReplacing(const QString &path, const FileWriter &write);
// Writes `bytes` under `path` only when no file has that name, through a
// temporary file renamed into place: `path` never holds a partial document,
// and a file that appears there meanwhile is never replaced. Returns false,
// leaving nothing behind, when the name is taken. The file is not synced:
// a batch syncs all it wrote at the end with syncFolder.
bool writeNewFileAt(const QString &path, const QByteArray &bytes);
// Syncs to disk what was written on the file system holding `folder` (one
// call, however many files a batch wrote there), then the folder itself.
void syncFolder(const QString &folder);

// Writes into `folder` under the first name not yet taken among
// "<stem>.<suffix>", "<stem> (2).<suffix>", ...; never replaces a file.
// Returns the path written.
QString writeNewFile(const QString &folder, const QString &stem, const QString &suffix,
                     const FileWriter &write);

// Writes `bytes` to the file at `path` as it is (no temporary file). A
// failure (a full disk: "No space left on device") raises an EFileWriteError
// with the system's reason and removes what was written.
void writeBytes(const QString &path, const QByteArray &bytes);
