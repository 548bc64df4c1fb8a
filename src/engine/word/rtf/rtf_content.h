#pragma once
// What the RTF reader learns from a file: its bytes, the text of every story
// with the bytes behind every character, each character's effective format,
// and the font and colour tables an edit may have to extend.

#include "engine/labels/label_story.h"
#include "engine/word/char_format.h"

#include <QByteArray>
#include <QMap>
#include <QSet>
#include <QString>
#include <vector>

// One UTF-16 code unit of a story and the bytes that produce it.
struct RtfUnit {
    enum Flag : quint8 {
        // a cell or row end, the final mark, a section break, a paragraph
        // mark before or after a table or the last mark of a header, note or
        // text box: never deleted, never inside a match
        Kept = 1,
        Encoded = 2,       // decoded through a code page: re-encode under another font
        SharedBytes = 4,   // its bytes are those of the unit before it
        FirstInGroup = 8,  // the first token of its group
        InDeletion = 16,   // a paragraph mark inside tracked-deleted text
        RightToLeft = 32,  // read in a right-to-left run (\rtlch)
    };
    quint32 start = 0;
    quint32 end = 0;
    quint32 format = 0;   // index into RtfContent::formats
    char16_t ch = 0;
    quint8 flags = 0;

    bool has(Flag f) const { return flags & f; }
};

struct RtfFont {
    QString name;
    int charset = -1;    // \fcharset, -1 when absent
    int codePage = 0;    // \cpg, 0 when absent
};

// The text of a story and its units, one character per unit.
struct RtfStoryText {
    QString text;
    std::vector<RtfUnit> units;
};

// A story besides the main one: a header or footer (one per section and
// kind of page), all footnotes, all endnotes, or one text box (\shptxt).
// A text box's copy for older readers (\dptxbxtext under \shprslt) is kept
// as `fallback` when it reads the same as the box, so that edits can be made
// to both; otherwise `fallback` is empty and the copy is left as it was.
struct RtfStory {
    LabelStory kind;
    RtfStoryText content;
    RtfStoryText fallback;
};

struct RtfContent {
    QByteArray data;
    QString text;                    // the main story, one character per unit
    std::vector<RtfUnit> units;
    std::vector<RtfStory> stories;   // the other stories, in the order they are filled
    std::vector<CharFormat> formats;
    QMap<int, RtfFont> fonts;        // by font number
    std::vector<quint32> colors;     // colour table; kAutoColor for an empty entry
    QSet<int> usedFonts;             // font numbers named anywhere, in the table or not
    QSet<int> usedColors;            // colour indices named anywhere
    std::vector<quint32> openEnds;   // ends of open-ended control words, ascending
    // Ends of tokens that would bind to other tokens brought next to them
    // (\* marks, lead bytes left without a trail byte), ascending.
    std::vector<quint32> bindEnds;
    qsizetype fontTableEnd = -1;     // the font table's closing brace
    qsizetype colorTableEnd = -1;    // the colour table's closing brace
    bool colorTableOpenEntry = false; // its last entry lacks the closing ';'
    qsizetype tablesInsertAt = 0;    // where a missing table goes
    // For a file cut short: what ends its broken last escape, written before
    // anything added at its end, and the braces that close its open groups,
    // written before text added there.
    QByteArray endEscape;
    QByteArray endClose;
    // Reading stopped at a group nested deeper than kMaxRtfGroupDepth: the
    // content is incomplete and the file is to be refused.
    bool tooDeep = false;
};

// Each open group keeps its state on the reader's stack; the limit keeps the
// memory a hostile file's nesting takes to a few tens of megabytes, far
// above the few dozen levels real documents use.
inline constexpr int kMaxRtfGroupDepth = 200000;

// Reads RTF bytes. Never fails: damaged input gives the text that can be read,
// and too deep a nesting sets `tooDeep`. The caller checks that the data is
// RTF at all.
RtfContent readRtf(QByteArray data);
