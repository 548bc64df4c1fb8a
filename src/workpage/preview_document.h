#pragma once
// The preview's document model, neutral of any widget: paragraphs with their
// formats, runs of text with character formats, pictures, page breaks, and
// tables whose cells are bodies of their own. Lengths are in twips.

#include "engine/word/char_format.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

struct PreviewCharFormat {
    QString font;
    int halfPoints = 24;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    bool caps = false;
    bool smallCaps = false;
    bool hidden = false;
    int baseline = 0;                 // above 0 superscript, below 0 subscript
    quint32 color = kAutoColor;
    quint32 background = kAutoColor;  // highlight or character shading

    bool operator==(const PreviewCharFormat &) const = default;
};

struct PreviewBorder {
    int width = 0;   // 0: no border
    quint32 color = kAutoColor;
    bool doubleLine = false;

    bool isSet() const { return width > 0; }
    bool operator==(const PreviewBorder &) const = default;
};

struct PreviewTabStop {
    enum Kind { Left, Center, Right, Decimal };
    int position = 0;
    Kind kind = Left;
    char leader = 0;   // '.', '-', '_' or 0 for none
};

struct PreviewParagraphFormat {
    enum Alignment { Left, Center, Right, Justify };
    Alignment alignment = Left;
    int leftIndent = 0;
    int rightIndent = 0;
    int firstLineIndent = 0;   // negative for a hanging indent
    int spaceBefore = 0;
    int spaceAfter = 0;
    int lineSpacing = 0;        // 0 single; above 0 at least, below 0 exactly
    bool lineMultiple = false;  // lineSpacing counts 240ths of a line
    bool keepWithNext = false;
    bool pageBreakBefore = false;
    quint32 shading = kAutoColor;
    PreviewBorder top, bottom, left, right;
    std::vector<PreviewTabStop> tabs;
};

struct PreviewPicture {
    enum Format { Png, Jpeg, Bitmap, Metafile, Unknown };
    Format format = Unknown;
    QByteArray data;
    int width = 0;    // displayed size
    int height = 0;
};

// A piece of a paragraph. Text holds the document's characters (tab "\t",
// line break "\v"); a label is a list number or bullet shown before a
// paragraph and not part of the document's text.
struct PreviewInline {
    enum Kind { Text, Label, Picture, PageBreak };
    Kind kind = Text;
    PreviewCharFormat format;
    QString text;
    std::shared_ptr<const PreviewPicture> picture;
};

struct PreviewParagraph {
    PreviewParagraphFormat format;
    PreviewCharFormat mark;   // the paragraph mark's format: an empty line's height
    std::vector<PreviewInline> inlines;
};

struct PreviewTable;

// A paragraph, or a table when `table` is set.
struct PreviewBlock {
    PreviewParagraph paragraph;
    std::shared_ptr<PreviewTable> table;
};

struct PreviewBody {
    std::vector<PreviewBlock> blocks;
};

struct PreviewCell {
    enum VerticalAlignment { Top, Middle, Bottom };
    PreviewBody body;
    int edge = 0;                  // right edge (\cellx)
    bool mergedUp = false;         // continues the cell above it
    bool mergedLeft = false;       // continues the cell to its left
    quint32 shading = kAutoColor;
    PreviewBorder top, bottom, left, right;
    VerticalAlignment vertical = Top;
};

struct PreviewRow {
    std::vector<PreviewCell> cells;
    int left = 0;       // left edge of the row
    int gap = 108;      // half the space between cells' text
    int height = 0;     // above 0 at least, below 0 exactly
    PreviewParagraphFormat::Alignment alignment = PreviewParagraphFormat::Left;
};

struct PreviewTable {
    std::vector<PreviewRow> rows;
};

struct PreviewPage {
    int width = 12240;
    int height = 15840;
    int marginLeft = 1800;
    int marginRight = 1800;
    int marginTop = 1440;
    int marginBottom = 1440;
    int headerDistance = 720;   // from the page's top edge to the header
    int footerDistance = 720;   // from the footer to the page's bottom edge
};

// The main text, and the header and footer of the first page: those of the
// first section, its first-page ones when it has a distinct first page.
struct PreviewDocument {
    PreviewPage page;
    PreviewBody body;
    PreviewBody header;
    PreviewBody footer;
    bool distinctFirstPage = false;   // header and footer are the first-page ones
};
