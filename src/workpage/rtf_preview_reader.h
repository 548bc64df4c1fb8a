#pragma once
// Reads RTF (ours, and what word processors write) into the preview's
// document model in one pass over the engine's token stream.

#include "workpage/preview_document.h"

#include <QByteArray>
#include <QString>

// Never fails: damaged input gives what can be read of it.
PreviewDocument readPreviewRtf(const QByteArray &data);

// Reads the RTF file at `path`; throws QmError naming the file when it cannot
// be read or is not RTF.
PreviewDocument readPreviewRtfFile(const QString &path);
