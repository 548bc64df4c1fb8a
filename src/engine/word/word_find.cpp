/*
 * The search settings live in the range's own m_find, not in this object, so they last as long as
 * the range. A match moves that range onto the found text.
 */
#include "engine/word/word_find.h"

#include "common/qm_error.h"
#include "engine/word/word_document.h"

int WordFind::Wrap() const { return m_range->m_find.wrap; }
bool WordFind::Forward() const { return m_range->m_find.forward; }

void WordFind::SetWrap(int wrap)
{
    if (wrap != wdFindStop && wrap != wdFindContinue)
        throw QmError(QStringLiteral("The search wrap mode %1 is not supported.").arg(wrap));
    m_range->m_find.wrap = wrap;
}

void WordFind::SetForward(bool forward)
{
    if (!forward)
        throw QmError(QStringLiteral("Searching backward is not supported."));
    m_range->m_find.forward = forward;
}

bool WordFind::Execute(const QString &findText, std::optional<bool> forward,
                       std::optional<int> wrap)
{
    if (forward)
        SetForward(*forward);
    if (wrap)
        SetWrap(*wrap);
    if (findText.isEmpty())
        return false;
    const StoryText &story = m_range->storyText();
    int at = story.find(findText, m_range->m_start, m_range->m_end);
    // The second search covers the whole story, so it can find a match before the range's start.
    // Example: "ab" missing from [10, 20) but present at 0 moves the range to [0, 2).
    if (at < 0 && m_range->m_find.wrap == wdFindContinue)
        at = story.find(findText, 0, story.length());
    if (at < 0)
        return false;
    m_range->m_start = at;
    m_range->m_end = at + int(findText.size());
    return true;
}
