/*
 * ActiveDocument raises QmError when no document is active. Making the application visible writes
 * out if needed and hands to the desktop each visible open document not yet shown, recording its
 * path; hiding only clears the flag.
 */
#include "engine/word/word_application.h"

#include "common/file_opener.h"
#include "common/qm_error.h"
#include "engine/word/word_document.h"

WordApplication::WordApplication()
    : m_documents(this)
{
}

WordApplication::~WordApplication() = default;

WordDocument &WordApplication::ActiveDocument()
{
    if (!m_active)
        throw QmError(QStringLiteral("No document is open."));
    return *m_active;
}

void WordApplication::SetVisible(bool visible)
{
    m_visible = visible;
    if (!visible)
        return;
    for (const auto &document : m_documents.m_open) {
        if (!document->m_visible || document->m_shown)
            continue;
        const QString path = document->fileToShow();
        document->m_shown = true;
        m_shownFiles.append(path);
        openFileExternally(path);
    }
}
