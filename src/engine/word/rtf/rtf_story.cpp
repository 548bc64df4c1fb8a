/*
 * Cleans up text before it goes into a story, then applies each format change and replacement to
 * the story's edits. When the story has a fallback copy, every change is made to that copy too.
 * Replacement text is cleaned once, so both sets of edits get the same characters.
 */
#include "engine/word/rtf/rtf_story.h"

QString rtfStoryValue(const QString &value)
{
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c == u'\r') {
            // A "\r\n" pair becomes a single 0x0B, so "a\r\nb" gives three characters, not four.
            if (i + 1 < value.size() && value[i + 1] == u'\n')
                ++i;
            out += QChar(0x0B);
        } else if (c == u'\n') {
            out += QChar(0x0B);
        } else if (c == u'\t' || c.unicode() == 0x0B || c.unicode() == 0x0C || c.unicode() >= 0x20) {
            out += c;
        }
    }
    return out;
}

RtfStoryEditor::RtfStoryEditor(std::shared_ptr<const RtfContent> content, const RtfStory &story)
    : m_edits(content, story.content)
{
    // With no fallback units, no copy is made, and setFormat, replace and collect work on m_edits
    // alone.
    if (!story.fallback.units.empty())
        m_copy = std::make_unique<RtfEdits>(std::move(content), story.fallback);
}

RtfStoryEditor::RtfStoryEditor(const RtfStoryEditor &other)
    : m_edits(other.m_edits),
      m_copy(other.m_copy ? std::make_unique<RtfEdits>(*other.m_copy) : nullptr)
{
}

void RtfStoryEditor::setFormat(int start, int end, const FormatChange &change)
{
    m_edits.setFormat(start, end, change);
    if (m_copy)
        m_copy->setFormat(start, end, change);
}

void RtfStoryEditor::replace(int start, int end, const QString &value)
{
    const QString text = rtfStoryValue(value);
    m_edits.replace(start, end, text);
    if (m_copy)
        m_copy->replace(start, end, text);
}

void RtfStoryEditor::collect(std::vector<const RtfEdits *> &edits) const
{
    edits.push_back(&m_edits);
    if (m_copy)
        edits.push_back(m_copy.get());
}
