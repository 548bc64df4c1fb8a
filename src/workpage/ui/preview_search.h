#pragma once
// Finding a tag's text in the preview and selecting it. The search compares
// letter case exactly, as tag discovery does, so the n-th occurrence here is
// the n-th occurrence the tag list counts. A match may span the formatting
// runs of one paragraph, never a paragraph end, a non-text item or a cell.

#include "workpage/ui/preview_viewer.h"

// One text item of a run being searched: its number and how many of its
// characters took part.
struct TSTUItem {
    int ItemNo = 0;
    int Length = 0;
};

// Selects the count-th occurrence of leftBracket + text + rightBracket (or
// the last one found when there are fewer); with none, nothing is selected.
// Repaint is suspended meanwhile.
bool HighlightTag(TPreviewViewer &viewer, const QString &text, int count,
                  const QString &leftBracket, const QString &rightBracket);
// The same within `story`, a story part of the viewer (the main part, the
// header or the footer): occurrences count within it.
bool HighlightTag(TPreviewViewer &viewer, TPreviewPart &story, const QString &text, int count,
                  const QString &leftBracket, const QString &rightBracket);

// Finds the next occurrence of `pattern` after the current selection (from
// where an empty selection stands, the main part's start when there is none)
// and selects it. The search never leaves the story it starts in.
bool SearchTagInView(TPreviewViewer &viewer, const QString &pattern);

// Scans `part` forward from (startItem, startOffset); selects the first match.
bool SearchInRVData(TPreviewViewer &viewer, TPreviewPart &part, const QString &pattern,
                    int startItem, int startOffset);

// Scans the cells of table item `item` of `part`, from cell `firstCell`, each
// from its start; the cell with the match becomes the current sub-document.
bool SearchInSubData(TPreviewViewer &viewer, TPreviewPart &part, int item, int firstCell,
                     const QString &pattern);
