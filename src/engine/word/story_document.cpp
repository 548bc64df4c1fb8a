/*
 * One-story defaults: index 0 is the document itself; any other index raises QmError, storyKind
 * included.
 */
#include "engine/word/story_document.h"

#include "common/qm_error.h"

LabelStory StoryDocument::storyKind(int index) const
{
    story(index);
    return {};
}

StoryText &StoryDocument::story(int index)
{
    if (index != 0)
        throw QmError(QStringLiteral("The document has no story %1.").arg(index));
    return *this;
}
