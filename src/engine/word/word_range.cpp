/*
 * Each live range registers its own address in its document's m_ranges, so that the document's
 * replace can shift it when text elsewhere changes. The constructors and moves attach the new
 * address and detach the old one, and the destructor removes it. A detached range raises a QmError
 * on any use that needs its document. Text and format edits go through the document.
 */
#include "engine/word/word_range.h"

#include "common/qm_error.h"
#include "engine/word/word_application.h"
#include "engine/word/word_document.h"

WordRange::WordRange(WordDocument *document, int story, int start, int end)
    : m_story(story), m_start(start), m_end(end)
{
    attach(document);
}

WordRange::WordRange(WordRange &&other) noexcept
    : m_story(other.m_story), m_start(other.m_start), m_end(other.m_end), m_find(other.m_find)
{
    attach(other.m_document);
    // Removes the source's address from the list, so the document shifts only this range.
    other.detach();
}

WordRange &WordRange::operator=(WordRange &&other) noexcept
{
    if (this != &other) {
        detach();
        m_story = other.m_story;
        m_start = other.m_start;
        m_end = other.m_end;
        m_find = other.m_find;
        attach(other.m_document);
        other.detach();
    }
    return *this;
}

WordRange::~WordRange()
{
    detach();
}

void WordRange::attach(WordDocument *document)
{
    m_document = document;
    if (m_document)
        m_document->m_ranges.append(this);
}

void WordRange::detach()
{
    if (m_document)
        m_document->m_ranges.removeOne(this);
    m_document = nullptr;
}

WordDocument &WordRange::document() const
{
    if (!m_document)
        throw QmError(QStringLiteral("The range belongs to no open document."));
    return *m_document;
}

StoryText &WordRange::storyText() const
{
    return document().story().story(m_story);
}

CharFormat WordRange::Format() const
{
    const StoryText &story = storyText();
    // An empty range at the end of the story reads the last character.
    return story.formatAt(qBound(0, m_start, story.length() - 1));
}

void WordRange::SetFormat(const FormatChange &change)
{
    document().setFormat(m_story, m_start, m_end, change);
}

void WordRange::SetRange(int start, int end)
{
    const int length = storyText().length();
    // The end is bounded below by the new start, so a reversed pair collapses. Example:
    // SetRange(8, 3) in a 20-character story gives [8, 8).
    m_start = qBound(0, start, length);
    m_end = qBound(m_start, end, length);
}

QString WordRange::Text() const
{
    return storyText().text().mid(m_start, m_end - m_start);
}

void WordRange::SetText(const QString &value)
{
    // replace skips this range when shifting the others and returns the new text's end, so only
    // the end is set here.
    m_end = document().replace(m_story, m_start, m_end, value, this);
}

WordRange WordRange::Duplicate() const
{
    WordRange copy(&document(), m_story, m_start, m_end);
    copy.m_find = m_find;
    return copy;
}

void WordRange::Copy() const
{
    WordDocument &doc = document();
    WordApplication::Clipboard &clip = doc.m_application->m_clipboard;
    const StoryDocument &story = doc.story();
    // Only a range over the whole main story counts as a full copy; an end set past the length is
    // accepted.
    if (m_story == 0 && m_start == 0 && m_end >= story.length()) {
        clip.document = story.clone();
        clip.openedFrom = doc.m_openedFrom;
        // The final paragraph mark is the document's own, not copied text.
        clip.text = story.text().chopped(1);
    } else {
        clip.document.reset();
        clip.openedFrom.clear();
        clip.text = Text();
    }
}

void WordRange::Paste()
{
    WordDocument &doc = document();
    const WordApplication::Clipboard &clip = doc.m_application->m_clipboard;
    const StoryDocument &story = doc.story();
    // An empty document holds at most its final paragraph mark, a length of 1.
    const bool wholeOfEmpty = m_story == 0 && story.length() <= 1 && m_start == 0;
    if (clip.document && wholeOfEmpty) {
        doc.takeContent(clip.document->clone(), clip.openedFrom);
        m_start = 0;
        m_end = doc.story().length();
        return;
    }
    SetText(clip.text);
}

void WordRange::InsertAfter(const QString &text)
{
    WordDocument &doc = document();
    // Nothing can follow the final paragraph mark.
    const int at = qMin(m_end, storyText().length() - 1);
    // replace returns the inserted text's end, so adding its distance from `at` grows the range by
    // the text's length. Example: with End 10 equal to the story length, the text goes in at 9 and
    // End becomes 10 plus the text's length.
    m_end += doc.replace(m_story, at, at, text, this) - at;
}

int WordRange::HighlightColorIndex() const
{
    return Format().highlightIndex;
}

void WordRange::SetHighlightColorIndex(int index)
{
    if (index < 0 || index > 16)
        throw QmError(QStringLiteral("The highlight colour index %1 is outside 0 to 16.").arg(index));
    FormatChange c;
    c.highlightIndex = index;
    document().setFormat(m_story, m_start, m_end, c);
}
