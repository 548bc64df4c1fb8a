#pragma once
// One open document of the word-processor stand-in, as the Document object:
// ranges over its main story and its other stories, character count, SaveAs
// and Close.

#include "engine/word/story_document.h"
#include "engine/word/word_range.h"

#include <QList>
#include <QString>
#include <memory>
#include <optional>

class WordApplication;

// Values of SaveAs's FileFormat.
enum WdSaveFormat { wdFormatRTF = 6, wdFormatXMLDocument = 12, wdFormatDocumentDefault = 16,
                    wdFormatPDF = 17 };

class WordDocument {
public:
    ~WordDocument();
    WordDocument(const WordDocument &) = delete;
    WordDocument &operator=(const WordDocument &) = delete;

    class CharacterCollection {
    public:
        int Count() const;
    private:
        friend class WordDocument;
        explicit CharacterCollection(const WordDocument *document) : m_document(document) {}
        const WordDocument *m_document;
    };

    // The whole main story; from `start` to its end; [start, end).
    // Bounds past the end are taken as the end.
    WordRange Range();
    WordRange Range(int start);
    WordRange Range(int start, int end);

    CharacterCollection Characters() const { return CharacterCollection(this); }

    // The stories in the order they are searched and filled: 0 is the main
    // story, then headers and footers of each section, footnotes, endnotes
    // and text boxes (as the StoryRanges collection lists them).
    int StoryCount() const;
    LabelStory StoryKind(int index) const;
    // The whole of story `index`.
    WordRange StoryRange(int index);

    // Writes the document to `fileName` (whole or not at all). Without a
    // format it is written in its own format. From then on the document
    // belongs to that file.
    void SaveAs(const QString &fileName, std::optional<int> fileFormat = std::nullopt);
    // Writes the document in its own format to `fileName` when no file has
    // that name, never replacing one (false then, nothing written). The file
    // is not synced to disk: see syncFolder.
    bool SaveAsNew(const QString &fileName);
    // Writes the whole document to `fileName` in the format of `suffix`
    // ("docx", "rtf", "pdf"): its own format directly, any other converted by
    // LibreOffice, so headers, sections and the rest survive (SaveAs with
    // format 6 gives the RTF rendering of the main story instead).
    void SaveWholeAs(const QString &fileName, const QString &suffix);

    // Closes the document, discarding changes: a template is never written.
    void Close();
    // Closes the document and hands over its content as it now stands.
    std::unique_ptr<StoryDocument> TakeContent();
    // With `saveChanges` true a changed document is first written to the
    // file that SaveAs gave it; one that still belongs to the file it was
    // opened from raises a QmError instead.
    void Close(bool saveChanges);

    // The file the document belongs to; empty for a new document.
    QString FullName() const { return m_fullName; }
    // The file name suffix of the document's own format: "docx" or "rtf".
    QString FileSuffix() const { return story().nativeSuffix(); }
    bool IsOpen() const { return m_story != nullptr; }

private:
    friend class WordApplication;
    friend class WordDocuments;
    friend class WordRange;
    friend class WordFont;
    friend class WordFind;

    WordDocument(WordApplication *application, std::unique_ptr<StoryDocument> story,
                 const QString &fullName, bool visible);

    StoryDocument &story() const;
    // Replaces [start, end) by `value`, moves the live ranges other than
    // `editing` along and returns the end of the new text.
    int replace(int story, int start, int end, const QString &value, const WordRange *editing);
    void setFormat(int story, int start, int end, const FormatChange &change);
    // Takes `story` as the whole content (a full copy pasted in) together
    // with the template it was made from.
    void takeContent(std::unique_ptr<StoryDocument> story, const QString &openedFrom);
    // The file to show the user: its own file when unchanged, else a new
    // file in the results folder.
    QString fileToShow();

    WordApplication *m_application;
    std::unique_ptr<StoryDocument> m_story;
    QString m_fullName;
    // The template this document's content comes from: never written, and
    // its name names the result files made from it.
    QString m_openedFrom;
    bool m_visible;
    bool m_changed = false;
    bool m_shown = false;
    QList<WordRange *> m_ranges;
};
