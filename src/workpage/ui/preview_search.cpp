#include "workpage/ui/preview_search.h"

#include <vector>

namespace {

// The item and the offset within it (from 1) of character `at` of a run.
std::pair<int, int> locate(const std::vector<TSTUItem> &entries, int at, int dropped)
{
    int before = 0;
    for (size_t k = 0; k < entries.size(); ++k) {
        if (at < before + entries[k].Length)
            return {entries[k].ItemNo, at - before + 1 + (k == 0 ? dropped : 0)};
        before += entries[k].Length;
    }
    return {entries.back().ItemNo, entries.back().Length + 1};
}

} // namespace

bool SearchInRVData(TPreviewViewer &viewer, TPreviewPart &part, const QString &pattern,
                    int startItem, int startOffset)
{
    if (pattern.isEmpty())
        return false;
    for (int i = qMax(0, startItem); i < part.ItemCount(); ++i) {
        const TPreviewItem &item = part.items[size_t(i)];
        if (!item.isText()) {
            if (item.kind == TPreviewItem::Table && SearchInSubData(viewer, part, i, 0, pattern))
                return true;
            continue;
        }
        // The run: this item and the text items that continue its paragraph.
        const int dropped = i == startItem ? qBound(0, startOffset - 1, int(item.text.size())) : 0;
        QString run = item.text.mid(dropped);
        std::vector<TSTUItem> entries{{i, int(run.size())}};
        while (i + 1 < part.ItemCount() && part.items[size_t(i) + 1].isText()
               && !part.items[size_t(i) + 1].paragraphStart) {
            ++i;
            run += part.items[size_t(i)].text;
            entries.push_back({i, int(part.items[size_t(i)].text.size())});
        }
        const int at = int(run.indexOf(pattern, 0, Qt::CaseSensitive));
        if (at < 0)
            continue;
        const auto [startNo, startAt] = locate(entries, at, dropped);
        const auto [endNo, lastAt] = locate(entries, at + int(pattern.size()) - 1, dropped);
        viewer.SetSelection(part, startNo, startAt, endNo, lastAt + 1);
        return true;
    }
    return false;
}

bool SearchInSubData(TPreviewViewer &viewer, TPreviewPart &part, int item, int firstCell,
                     const QString &pattern)
{
    if (item < 0 || item >= part.ItemCount())
        return false;
    const auto &cells = part.items[size_t(item)].cells;
    for (size_t k = size_t(qMax(0, firstCell)); k < cells.size(); ++k) {
        // A match selects inside the cell, which makes it the current sub-document.
        if (SearchInRVData(viewer, *cells[k], pattern, 0, 0))
            return true;
    }
    return false;
}

bool SearchTagInView(TPreviewViewer &viewer, const QString &pattern)
{
    // From the end of the selection, or from where an empty one stands.
    const TPreviewSelection selection = viewer.Selection();
    TPreviewPart *part = selection.part ? selection.part : &viewer.Document();
    int item = selection.endItem;
    int offset = selection.endOffset;
    // From inside a cell: the rest of it, the table's following cells, then on
    // after the table in the part that holds it.
    while (part->isCell()) {
        if (SearchInRVData(viewer, *part, pattern, item, offset))
            return true;
        TPreviewPart *holder = part->parent;
        if (SearchInSubData(viewer, *holder, part->parentItem, part->cellIndex + 1, pattern))
            return true;
        item = part->parentItem + 1;
        offset = 0;
        part = holder;
    }
    return SearchInRVData(viewer, *part, pattern, item, offset);
}

bool HighlightTag(TPreviewViewer &viewer, const QString &text, int count,
                  const QString &leftBracket, const QString &rightBracket)
{
    return HighlightTag(viewer, viewer.Document(), text, count, leftBracket, rightBracket);
}

bool HighlightTag(TPreviewViewer &viewer, TPreviewPart &story, const QString &text, int count,
                  const QString &leftBracket, const QString &rightBracket)
{
    viewer.BeginUpdate();
    viewer.ClearSelection(&story);
    const QString pattern = leftBracket + text + rightBracket;
    // Each match moves the start of the next search past it; a failed search
    // leaves the last match selected.
    for (int n = 0; n < count; ++n)
        if (!SearchTagInView(viewer, pattern))
            break;
    viewer.EndUpdate();
    viewer.update();
    return !viewer.Selection().isEmpty();
}
