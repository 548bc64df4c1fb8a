#pragma once
// Lays the preview's document model out in a QTextDocument, page width and
// margins from the document, and numbers its items as the search sees them.

#include "workpage/preview_document.h"
#include "workpage/ui/preview_items.h"

#include <QTextDocument>

// Builds `doc` (cleared first) from `model` and fills `main`, `header` and
// `footer` with the items of the main text and of the first page's header
// and footer, which stand in the page's margins. Returns the page width in
// pixels.
int layOutPreview(const PreviewDocument &model, QTextDocument &doc, TPreviewPart &main, TPreviewPart &header,
                  TPreviewPart &footer);

// Twips (1/1440 inch) to pixels of a 96 dpi screen.
inline qreal twipsToPixels(int twips) { return twips / 15.0; }
