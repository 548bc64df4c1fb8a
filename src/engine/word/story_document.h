#pragma once
// One open document of a given file format, seen through its stories. The
// object model (Application, Documents, Document, Range, Find, Font) is
// written against this interface; .docx and .rtf implement it.

#include "engine/labels/label_story.h"
#include "engine/word/char_format.h"

#include <QString>
#include <memory>

// The text of one story under edit. Positions index the story's text as
// text() returns it, in UTF-16 code units: paragraph end "\r", tab "\t", line
// break "\v", page break "\f", end of a table cell or row "\a", an inline
// object 0x01. The text always ends with a paragraph mark.
class StoryText {
public:
    virtual ~StoryText() = default;

    // The story's current text.
    virtual QString text() const = 0;
    virtual int length() const = 0;

    // Effective format of the character at `pos` (0 <= pos < length()).
    virtual CharFormat formatAt(int pos) const = 0;

    // Sets the changed properties directly on [start, end), splitting runs at
    // both ends and keeping every other property.
    virtual void setFormat(int start, int end, const FormatChange &change) = 0;

    // Replaces [start, end) by `value` in one run carrying the format of the
    // character at `start` (or of the character before an empty range).
    // "\r\n", "\r" and "\n" become line breaks, "\t" tabs; characters the file
    // format cannot hold are dropped. Text inserted here is never matched by
    // find() afterwards. A stretch holding a paragraph mark joins the paragraphs.
    virtual void replace(int start, int end, const QString &value) = 0;

    // Start of the first exact match of `needle` in [from, to) that lies
    // wholly in text the document had when it was opened, crosses no cell or
    // row end, removes no structure a replacement cannot rebuild, and
    // overlaps no text inserted by replace(); -1 when none.
    virtual int find(const QString &needle, int from, int to) const = 0;
};

// One open document of a given file format: its main story (the document
// itself as a StoryText) and the stories after it.
class StoryDocument : public StoryText {
public:
    // Writes the document in its own format (.docx package, .rtf file).
    virtual void save(const QString &path) const = 0;
    // What save() writes, for the file `path` (named in errors).
    virtual QByteArray fileBytes(const QString &path) const = 0;
    // Writes an RTF rendering of the main story.
    virtual void saveAsRtf(const QString &path) const = 0;
    // The file name suffix of save(): "docx" or "rtf".
    virtual QString nativeSuffix() const = 0;

    // A full, independent copy (a whole-document copy and paste). Copies of
    // a document nobody changes meanwhile may be made on several threads.
    virtual std::unique_ptr<StoryDocument> clone() const = 0;

    // The stories of the document in the order they are searched and
    // filled: 0 is the main story, then headers and footers section by
    // section, footnotes, endnotes and text boxes. Every story holds text.
    virtual int storyCount() const { return 1; }
    virtual LabelStory storyKind(int index) const;
    // Story 0 is the document itself.
    virtual StoryText &story(int index);
    const StoryText &story(int index) const { return const_cast<StoryDocument *>(this)->story(index); }
};
