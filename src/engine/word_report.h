#pragma once
// TWordReport: the one way into the word-processor stand-in. One object
// serves one job: finding a template's tags and saving its preview, building
// a result document, or handing a template to the user for editing.

#include "engine/labels/label_font.h"
#include "engine/scan_remark.h"

#include <QString>
#include <QStringList>
#include <memory>

class StoryDocument;
class TLabelsList;
class TWordLabel;
class WordApplication;
class WordDocument;

class TWordReport {
public:
    TWordReport();
    // The engine runs in-process: documents still open end with the report,
    // so a result must be shown (Visible) or saved before it is destroyed.
    ~TWordReport();
    TWordReport(const TWordReport &) = delete;
    TWordReport &operator=(const TWordReport &) = delete;

    // Opens `doc` and binds to it; `Visible` is only stored. After an Open
    // that failed, the next document operation works on a new empty document.
    void Open(const QString &doc, bool Visible);
    // Opens a copy of `Source`, read from the file `doc`, without reading it
    // again: a template read once and filled many times.
    void OpenCopy(const StoryDocument &Source, const QString &doc);
    // The same with `Source` itself, taken over without a copy.
    void OpenTaken(std::unique_ptr<StoryDocument> Source, const QString &doc);
    // Takes the open document out of the report as it now stands, closed
    // here, for OpenCopy. Its copies may be made on several threads at once.
    std::unique_ptr<StoryDocument> KeepDocument();
    // Writes the open document as RTF; it then belongs to that file.
    void SaveAsRTF(const QString &FileName);
    void Close();
    // Makes the open document the result: a new document takes over its
    // content (no copy is made) and it is closed unsaved.
    void BuildResult();

    bool Visible() const { return FVisible; }
    // True shows the documents to the user (see WordApplication::SetVisible).
    void SetVisible(bool value);
    // The files handed to the desktop by Visible, for the caller to show.
    QStringList ShownFiles() const;

    // Appends one tag per occurrence: the main story's in document order,
    // then those of the other stories (headers and footers, footnotes,
    // endnotes, text boxes), each numbered within its story. True when
    // `Labels` then holds any. What the scan met besides the tags is kept
    // in ScanRemarks.
    bool FindLabels(TLabelsList &Labels);
    // Where the last FindLabels stopped pairing brackets early and which
    // pairs it doubted, story by story.
    const ScanRemarks &ScanRemarksFound() const { return FScanRemarks; }
    // Replaces the first occurrence of the tag's text in the tag's story
    // (every occurrence in every story when `isMerged`) by `replace` in the
    // tag's format.
    void FindAndReplace(const TWordLabel &_label, const QString &replace, bool isMerged);
    // Appends `str` at the end of the document in the given style (bold,
    // italic, underline) and size in points.
    void Insert(const QString &str, TFontStyles style, int fontsize);

    // Writes the document BuildResult made to `FileName`: .docx, .rtf and
    // .pdf whole, through LibreOffice when the format is not the document's
    // own; anything else in the document's own format.
    void SaveResultAs(const QString &FileName);
    // Writes the result in its own format to `FileName` unless a file has
    // that name: false then, nothing written. Not synced (see syncFolder).
    bool SaveResultAsNew(const QString &FileName);
    // The suffix of the result document's own format: "docx" or "rtf".
    QString ResultSuffix() const;

private:
    WordDocument &Document();
    void FindStoryLabels(int story, TLabelsList &Labels);
    void ReplaceInStory(int story, const TWordLabel &_label, const QString &replace,
                        bool isMerged);

    std::unique_ptr<WordApplication> FWordApplication;
    WordDocument *FWordDocument = nullptr;
    bool FVisible = false;
    ScanRemarks FScanRemarks;
};
