#pragma once
// A stretch [Start, End) of one story of a document (the main story unless
// made by StoryRange), as the word processor's Range object: read and write
// its text and format, search in it, copy and paste it. A range follows
// edits made elsewhere in its story.

#include "engine/word/word_find.h"
#include "engine/word/word_font.h"

#include <QString>

class StoryText;
class WordDocument;

class WordRange {
public:
    WordRange(WordRange &&other) noexcept;
    WordRange &operator=(WordRange &&other) noexcept;
    WordRange(const WordRange &) = delete;
    WordRange &operator=(const WordRange &) = delete;
    ~WordRange();

    int Start() const { return m_start; }
    int End() const { return m_end; }
    // The index of the range's story in its document (0: the main story).
    int StoryIndex() const { return m_story; }
    // Moves the range to [start, end) of its story, kept inside the story.
    void SetRange(int start, int end);

    QString Text() const;
    // Replaces the stretch by `value` in the format of its first character;
    // the range then covers the new text.
    void SetText(const QString &value);

    // An independent range over the same stretch.
    WordRange Duplicate() const;

    // The stand-in has no window: selecting changes nothing the user sees.
    void Select() {}
    // Copies to the application's clipboard: the whole story as a full copy
    // of the document, a part of it as its text.
    void Copy() const;
    // Pastes the clipboard here. A full copy pasted over the whole of an
    // empty document becomes that document's content; otherwise the
    // clipboard's text replaces the range.
    void Paste();

    // Adds `text` after the range (before the final paragraph mark when the
    // range reaches the end of the story) and extends the range over it.
    void InsertAfter(const QString &text);

    WordFind Find() { return WordFind(this); }
    WordFont Font() { return WordFont(this); }

    // Effective format of the first character, every property at once.
    CharFormat Format() const;
    // Sets the properties `change` holds on the whole range in one edit,
    // keeping every other property (what a series of Font and highlight
    // writes does, without splitting and walking the runs once per property).
    void SetFormat(const FormatChange &change);

    int HighlightColorIndex() const;
    void SetHighlightColorIndex(int index);

private:
    friend class WordDocument;
    friend class WordFind;
    friend class WordFont;

    WordRange(WordDocument *document, int story, int start, int end);
    WordDocument &document() const;
    StoryText &storyText() const;
    void attach(WordDocument *document);
    void detach();

    WordDocument *m_document = nullptr;
    int m_story = 0;
    int m_start = 0;
    int m_end = 0;
    WordFind::Settings m_find;
};
