#pragma once
// The preview as its search sees it: document parts of numbered items. A text
// item holds one formatting run and starts or continues a paragraph; other
// items (labels, pictures, breaks, tables) hold no searchable text, and a
// table holds its cells, row by row, as parts of their own.

#include <QString>
#include <memory>
#include <vector>

class TPreviewPart;

struct TPreviewItem {
    enum Kind { Text, Label, Picture, Break, Table };
    Kind kind = Text;
    bool paragraphStart = false;  // a text item that starts a new paragraph
    QString text;                 // a text item's characters
    int position = 0;             // where the item starts in the laid-out text
    int shownLength = 0;          // characters shown on screen (0 for hidden text)
    std::vector<std::unique_ptr<TPreviewPart>> cells;   // a table's cells

    bool isText() const { return kind == Text; }
};

// Cells point to the part holding them, so a part stays where it was made.
class TPreviewPart {
public:
    TPreviewPart() = default;
    TPreviewPart(const TPreviewPart &) = delete;
    TPreviewPart &operator=(const TPreviewPart &) = delete;

    std::vector<TPreviewItem> items;
    TPreviewPart *parent = nullptr;   // the part holding this cell's table
    int parentItem = -1;              // that table's item number
    int cellIndex = -1;               // this cell's place among the table's cells

    int ItemCount() const { return int(items.size()); }
    bool isCell() const { return parent != nullptr; }
};
