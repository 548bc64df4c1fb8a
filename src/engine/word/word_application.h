#pragma once
// The word-processor stand-in's Application object: its documents, the
// active one, its own clipboard, and showing documents to the user.

#include "engine/word/word_documents.h"

#include <QString>
#include <QStringList>
#include <memory>

class StoryDocument;

class WordApplication {
public:
    WordApplication();
    ~WordApplication();
    WordApplication(const WordApplication &) = delete;
    WordApplication &operator=(const WordApplication &) = delete;

    WordDocuments &Documents() { return m_documents; }
    // The document last opened or added that is still open; raises a
    // QmError when none is.
    WordDocument &ActiveDocument();

    bool Visible() const { return m_visible; }
    // Showing hands every open document not shown yet to the desktop's
    // program for it: a document unchanged since it was opened or saved as
    // its file, any other first written into the results folder.
    void SetVisible(bool visible);
    // Every file handed to the desktop so far, in order.
    QStringList ShownFiles() const { return m_shownFiles; }

private:
    friend class WordDocuments;
    friend class WordRange;

    struct Clipboard {
        std::unique_ptr<StoryDocument> document;   // a whole story copied
        QString openedFrom;
        QString text;
    };

    WordDocuments m_documents;
    WordDocument *m_active = nullptr;
    bool m_visible = false;
    QStringList m_shownFiles;
    Clipboard m_clipboard;
};
