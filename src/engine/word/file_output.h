#pragma once
// Writing a document file so that it appears whole or not at all: the data
// goes to a temporary file beside the target, which is then renamed.

#include <QString>
#include <functional>

// Writes the file at the path it is given.
using FileWriter = std::function<void(const QString &path)>;

// Writes `path` through `write`, replacing a file of that name. On failure
// nothing is left behind and a QmError names the file and the reason.
void writeFileReplacing(const QString &path, const FileWriter &write);

// Writes into `folder` under the first name not yet taken among
// "<stem>.<suffix>", "<stem> (2).<suffix>", ...; never replaces a file.
// Returns the path written.
QString writeNewFile(const QString &folder, const QString &stem, const QString &suffix,
                     const FileWriter &write);
