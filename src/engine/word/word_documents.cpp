/*
 * Keeps the open documents in opening order and the closed ones in a second list. Every way of
 * opening or adding builds a WordDocument and passes it to adopt, which appends it and makes it
 * the application's active document. Item counts from the back, so index 1 is always the last one
 * adopted. closed moves a document to the closed list and, when it was active, makes the most
 * recent remaining one active, or none.
 */
#include "engine/word/word_documents.h"

#include "common/qm_error.h"
#include "engine/word/document_opener.h"
#include "engine/word/word_application.h"
#include "engine/word/word_document.h"

#include <QFileInfo>
#include <algorithm>

WordDocuments::WordDocuments(WordApplication *application)
    : m_application(application)
{
}

WordDocuments::~WordDocuments() = default;

WordDocument &WordDocuments::Open(const QString &fileName)
{
    // The file is read first, so a file that fails to open raises before anything is adopted or
    // the active document changes.
    std::unique_ptr<StoryDocument> story = openStoryDocument(fileName);
    return adopt(std::unique_ptr<WordDocument>(new WordDocument(
        m_application, std::move(story), QFileInfo(fileName).absoluteFilePath(), true)));
}

WordDocument &WordDocuments::OpenCopy(const StoryDocument &source, const QString &fileName)
{
    return adopt(std::unique_ptr<WordDocument>(new WordDocument(
        m_application, source.clone(), QFileInfo(fileName).absoluteFilePath(), true)));
}

WordDocument &WordDocuments::OpenTaken(std::unique_ptr<StoryDocument> source, const QString &fileName)
{
    return adopt(std::unique_ptr<WordDocument>(new WordDocument(
        m_application, std::move(source), QFileInfo(fileName).absoluteFilePath(), true)));
}

WordDocument &WordDocuments::AddFrom(WordDocument &source)
{
    // The template name is saved before TakeContent closes `source`. The new document has no file
    // of its own and is marked changed, so its content counts as unsaved.
    const QString openedFrom = source.m_openedFrom;
    std::unique_ptr<StoryDocument> content = source.TakeContent();
    WordDocument &document = adopt(std::unique_ptr<WordDocument>(
        new WordDocument(m_application, std::move(content), QString(), true)));
    document.m_openedFrom = openedFrom;
    document.m_changed = true;
    return document;
}

WordDocument &WordDocuments::Add(bool visible)
{
    return adopt(std::unique_ptr<WordDocument>(
        new WordDocument(m_application, blankStoryDocument(), QString(), visible)));
}

WordDocument &WordDocuments::Item(int index)
{
    if (index < 1 || index > Count())
        throw QmError(QStringLiteral("There is no open document number %1.").arg(index));
    // Example: with three open documents, Item(1) is m_open[2] and Item(3) is m_open[0].
    return *m_open[m_open.size() - index];
}

WordDocument &WordDocuments::adopt(std::unique_ptr<WordDocument> document)
{
    m_open.push_back(std::move(document));
    m_application->m_active = m_open.back().get();
    return *m_open.back();
}

void WordDocuments::closed(WordDocument *document)
{
    const auto it = std::find_if(m_open.begin(), m_open.end(),
                                 [&](const auto &d) { return d.get() == document; });
    if (it == m_open.end())
        return;
    // Moved rather than destroyed, so pointers and references to the document stay valid.
    m_closed.push_back(std::move(*it));
    m_open.erase(it);
    if (m_application->m_active == document)
        m_application->m_active = m_open.empty() ? nullptr : m_open.back().get();
}
