#pragma once
// One story of an RTF document besides the main one (a header or footer, the
// footnotes, the endnotes, a text box), edited against the text it had when
// it was read. A text box whose copy for older readers reads the same has
// every edit made to that copy as well.

#include "engine/word/rtf/rtf_edits.h"
#include "engine/word/story_document.h"

#include <memory>

// `value` as a story can hold it: "\r\n", "\r" and "\n" become line breaks;
// other control characters but the tab, the line break and the page break
// (form feed) are dropped.
QString rtfStoryValue(const QString &value);

class RtfStoryEditor : public StoryText {
public:
    RtfStoryEditor(std::shared_ptr<const RtfContent> content, const RtfStory &story);
    RtfStoryEditor(const RtfStoryEditor &other);

    QString text() const override { return m_edits.text(); }
    int length() const override { return m_edits.length(); }
    CharFormat formatAt(int pos) const override { return m_edits.formatAt(pos); }
    void setFormat(int start, int end, const FormatChange &change) override;
    void replace(int start, int end, const QString &value) override;
    int find(const QString &needle, int from, int to) const override
    {
        return m_edits.find(needle, from, to);
    }

    // The edits to write: the story's, then its copy's if it has one.
    void collect(std::vector<const RtfEdits *> &edits) const;

private:
    RtfEdits m_edits;
    std::unique_ptr<RtfEdits> m_copy;
};
