#pragma once
// Templates written by code for the TWordReport tests, and a few readers of
// what a build leaves behind.

#include <QByteArray>
#include <QString>

// An RTF file whose main story is `text`: "\r" ends a paragraph, braces and
// backslashes are escaped, characters past ASCII written as \u escapes.
// `format` holds RTF control words put before the text (for example "\\b").
QString writeRtfTemplate(const QString &path, const QString &text,
                         const QString &format = QString());

// An RTF file with `body` as it is between the header and the closing brace.
QString writeRawRtf(const QString &path, const QString &body);

QByteArray readBytes(const QString &path);
