#pragma once
// Opens a file as a story document, choosing the implementation from the
// file's content, never from its name.

#include "engine/word/story_document.h"

#include <QString>
#include <memory>

// A zip package holding word/document.xml is a .docx; "{\rtf" an RTF file;
// an OLE compound file a binary .doc, converted to .docx first. Anything else,
// and any file that cannot be read, raises a QmError naming the file and the
// reason. The file itself is only read.
std::unique_ptr<StoryDocument> openStoryDocument(const QString &path);

// A new empty document: a blank .docx.
std::unique_ptr<StoryDocument> blankStoryDocument();
