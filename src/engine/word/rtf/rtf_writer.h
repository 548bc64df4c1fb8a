#pragma once
// Writes an RTF document's bytes with its edits: every byte outside the edited
// stretches as it was read; each changed stretch in a group of its own.

#include "engine/word/rtf/rtf_content.h"
#include "engine/word/rtf/rtf_edits.h"

#include <QByteArray>
#include <vector>

// `edits` holds the edits of each story (the main one, the others and their
// fallback copies) of `content`.
QByteArray writeRtf(const RtfContent &content, const std::vector<const RtfEdits *> &edits);

// `text` as RTF: \uN escapes (one '?' fallback each) for characters outside
// ASCII, "\tab" and "\line" for tabs and line breaks, braces and backslashes
// escaped.
QByteArray escapeRtfText(QStringView text);
