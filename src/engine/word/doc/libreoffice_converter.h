#pragma once
// Converts a document to another format with LibreOffice run headless, in a
// private profile where macros never run, under a time limit.

#include "common/qm_error.h"

#include <QString>

// A conversion that could not be done; the text names the file and the reason.
class ELibreOfficeError : public QmError {
public:
    using QmError::QmError;
};

inline constexpr int kLibreOfficeTimeoutMs = 120000;

// Converts `sourcePath` to `format` (a file name suffix such as "docx",
// "pdf" or "doc", optionally followed by ":" and a LibreOffice filter name)
// and writes the result into `outputDir` under the source's base name with
// the new suffix, replacing a file of that name. Returns the result's path.
// LibreOffice is killed, and an error raised, when it runs longer than `timeoutMs`.
QString convertWithLibreOffice(const QString &sourcePath, const QString &format,
                               const QString &outputDir, int timeoutMs = kLibreOfficeTimeoutMs);
