#pragma once
// The open documents of the word-processor stand-in, as the Documents
// collection: opening files, adding new documents, taking one by index.

#include <QString>
#include <memory>
#include <vector>

class StoryDocument;
class WordApplication;
class WordDocument;

class WordDocuments {
public:
    ~WordDocuments();

    // Opens `fileName` (format found from its content) and makes it the
    // active document. Raises a QmError naming the file and the reason.
    WordDocument &Open(const QString &fileName);
    // Opens a copy of `source`, a document read from `fileName`, as Open
    // would open that file again, without reading it.
    WordDocument &OpenCopy(const StoryDocument &source, const QString &fileName);
    // The same with `source` itself, which the document takes over.
    WordDocument &OpenTaken(std::unique_ptr<StoryDocument> source, const QString &fileName);
    // A new document holding what `source` holds, moved there without a
    // copy, made active; `source` is closed.
    WordDocument &AddFrom(WordDocument &source);
    // A new empty document, made active. A hidden one is not shown by
    // the application's Visible.
    WordDocument &Add(bool visible = true);
    // 1-based, the most recently opened or added first.
    WordDocument &Item(int index);
    int Count() const { return int(m_open.size()); }

private:
    friend class WordApplication;
    friend class WordDocument;
    explicit WordDocuments(WordApplication *application);

    WordDocument &adopt(std::unique_ptr<WordDocument> document);
    void closed(WordDocument *document);

    WordApplication *m_application;
    std::vector<std::unique_ptr<WordDocument>> m_open;
    // Closed documents stay allocated so that references to them fail
    // cleanly instead of dangling.
    std::vector<std::unique_ptr<WordDocument>> m_closed;
};
