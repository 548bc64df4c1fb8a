#pragma once
// The rows of a template's work area and the jobs over them: loading the
// template's tags, matching values to rows by tag name, and building the
// filled document. The work area shows and edits these rows; quillmere-fill
// drives them without a window.

#include "engine/scan_remark.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

class StoryDocument;
class TLabelsList;
class TWordLabel;
class TWordReport;

class FillJob {
public:
    // Told the job's progress, 0 to 100, between its steps.
    using Progress = std::function<void(int percent)>;

    // A value for every row, in row order, and whether it was given. The
    // job keeps its own; others let one job build many documents at once.
    struct RowValues {
        QStringList values;
        QList<bool> given;
    };

    FillJob();
    ~FillJob();
    FillJob(const FillJob &) = delete;
    FillJob &operator=(const FillJob &) = delete;

    // Opens `fileName`, finds its tags and makes the rows for `merged`, all
    // values blank. With a `previewFile` the document is then written there
    // as RTF, also when opening or discovery failed (an empty document then);
    // their error is raised after that. Returns whether tags were found.
    // The document read is kept: every Generate fills a copy of it, and the
    // file is not read again.
    bool LoadTemplate(const QString &fileName, bool merged, const QString &previewFile = QString(),
                      const Progress &progress = Progress());

    QString TemplateName() const { return FTemplateName; }
    // The suffix of the results' own format ("docx" or "rtf"), once loaded.
    QString ResultSuffix() const;
    // Every tag occurrence in document order (owning), and the first
    // occurrence of each distinct tag text (referring).
    const TLabelsList &Labels() const { return *FLabelsList; }
    const TLabelsList &UniqueLabels() const { return *FUniqeLabelsList; }
    // What discovery met besides the tags: where it stopped pairing brackets
    // early and which pairs it doubted (see ScanRemark::Message).
    const ScanRemarks &ScanRemarksFound() const { return FScanRemarks; }

    // One row per distinct tag when true, one per occurrence when false.
    // Changing it rebuilds the rows and blanks every value.
    bool MergeLabels() const { return FMergeLabels; }
    void SetMergeLabels(bool merged);

    // Rows are 0-based here; the grid shows row r + 1.
    int RowCount() const { return int(FRows.size()); }
    TWordLabel *RowLabel(int row) const { return FRows.at(row).label; }
    QString RowName(int row) const;
    QString RowValue(int row) const { return FValues.values.at(row); }
    void SetRowValue(int row, const QString &value);
    void ClearValues();

    // Gives `tag_value` to every row whose tag name equals `tag_name` with
    // only the letters A to Z compared without regard to case. Returns the
    // number of rows filled.
    int FillTag(const QString &tag_name, const QString &tag_value);
    // The distinct names of rows no value was given to, in row order.
    QStringList UnfilledTags() const;

    // The same on values kept apart from the job: blank ones for every row,
    // filled by name, and the names left without a value.
    RowValues BlankValues() const;
    int FillTag(RowValues &values, const QString &tag_name, const QString &tag_value) const;
    // Whether some row's tag name matches `tag_name` as FillTag matches it.
    bool HasTag(const QString &tag_name) const;
    QStringList UnfilledTags(const RowValues &values) const;

    // Takes a copy of the template as it was read, replaces each row's tag
    // by its value from the top row down (an empty value removes the tag)
    // and makes that the result document, which `deliver` then shows or
    // writes. The values are the job's own, or `values`; Generate with
    // values may run on several threads at once.
    void Generate(const std::function<void(TWordReport &)> &deliver,
                  const Progress &progress = Progress()) const;
    void Generate(const RowValues &values, const std::function<void(TWordReport &)> &deliver,
                  const Progress &progress = Progress()) const;
    // As Generate, filling the template as read instead of a copy of it:
    // for a single build, no copy and half the memory. The job keeps no
    // template afterwards, so a later Generate reads the file again.
    void GenerateOnce(const RowValues &values, const std::function<void(TWordReport &)> &deliver);
    // GenerateOnce for the last document of a batch whose other documents
    // other threads may still be making: waits until none of them is
    // copying the template, then fills the template itself.
    void GenerateLast(const RowValues &values, const std::function<void(TWordReport &)> &deliver);

private:
    struct Row {
        TWordLabel *label = nullptr;
    };

    void BuildUniqueLabels();
    // Fills `document` (read from the file when null) without a copy.
    void FillTaken(std::unique_ptr<StoryDocument> document, const RowValues &values,
                   const std::function<void(TWordReport &)> &deliver) const;
    // Replaces every row's tag in the open document and hands it over.
    void Fill(TWordReport &wordReport, const RowValues &values,
              const std::function<void(TWordReport &)> &deliver, const Progress &progress) const;
    void FillGrid(bool merged);

    QString FTemplateName;
    std::unique_ptr<StoryDocument> FTemplate;
    QString FResultSuffix;
    // Generate calls copying FTemplate now; GenerateLast waits for none.
    mutable std::mutex FCopyMutex;
    mutable std::condition_variable FCopiesDone;
    mutable int FCopying = 0;
    std::unique_ptr<TLabelsList> FLabelsList;
    std::unique_ptr<TLabelsList> FUniqeLabelsList;
    bool FMergeLabels = false;
    QList<Row> FRows;
    RowValues FValues;
    // The rows of each tag name, by TagNameHash: a hash, not the folded
    // name, so that names thousands of characters long are not copied.
    QHash<size_t, QList<int>> FRowsByName;
    ScanRemarks FScanRemarks;
};

// Whether two tag names are equal when only the letters A to Z are compared
// without regard to case.
bool TagNamesMatch(QStringView a, QStringView b);
// A hash of `name` with the letters A to Z folded to lower case: names that
// match hash alike.
size_t TagNameHash(QStringView name);
