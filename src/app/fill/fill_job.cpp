/*
 * Loads a template once and keeps its parsed document, its tag occurrences (FLabelsList), the
 * first occurrence of each name (FUniqeLabelsList) and a grid of rows, one per occurrence or, when
 * merged, one per distinct name. Values live in RowValues, whose two lists run parallel to the
 * rows; FillTag finds rows through FRowsByName, an index keyed by a hash that ignores ASCII letter
 * case. Generate copies the kept document under FCopyMutex, so several calls can run at once,
 * while GenerateLast waits until no copy is running and then takes the document itself.
 * LoadTemplate must come before any of these.
 */
#include "app/fill/fill_job.h"

#include "engine/labels/labels_list.h"
#include "engine/labels/word_label.h"
#include "engine/word/story_document.h"
#include "engine/word_report.h"

#include <QSet>

#include <algorithm>
#include <exception>

namespace {

void report(const FillJob::Progress &progress, int percent)
{
    if (progress)
        progress(percent);
}

QChar lowerAsciiLetter(QChar c)
{
    return c >= u'A' && c <= u'Z' ? QChar(c.unicode() + (u'a' - u'A')) : c;
}

} // namespace

// Only A to Z are folded: "Name" matches "nAME", but "É" and "é" stay different.
bool TagNamesMatch(QStringView a, QStringView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (lowerAsciiLetter(a[i]) != lowerAsciiLetter(b[i]))
            return false;
    }
    return true;
}

size_t TagNameHash(QStringView name)
{
    // FNV-1a over the folded characters: names that match hash alike.
    size_t hash = 14695981039346656037ull;
    for (const QChar c : name) {
        // The same folding as TagNamesMatch, so any two names that match get equal hashes.
        hash ^= lowerAsciiLetter(c).unicode();
        hash *= 1099511628211ull;
    }
    return hash;
}

FillJob::FillJob()
    : FLabelsList(std::make_unique<TLabelsList>(true)),
      FUniqeLabelsList(std::make_unique<TLabelsList>(false))
{
}

FillJob::~FillJob()
{
    // The referring list goes before the list that owns its tags.
    FRows.clear();
    FUniqeLabelsList.reset();
}

bool FillJob::LoadTemplate(const QString &fileName, bool merged, const QString &previewFile,
                           const Progress &progress)
{
    // All state from a previous template is dropped first, so a failed load leaves no stale rows
    // or values.
    FTemplateName = fileName;
    FTemplate.reset();
    FRows.clear();
    FValues = {};
    FRowsByName.clear();
    FScanRemarks.clear();
    FMergeLabels = merged;
    FUniqeLabelsList = std::make_unique<TLabelsList>(false);
    FLabelsList = std::make_unique<TLabelsList>(true);

    TWordReport wordReport;
    report(progress, 5);
    bool found = false;
    // The failure is held so that the preview is still written and the document closed before it
    // is rethrown at the end.
    std::exception_ptr failure;
    try {
        wordReport.Open(fileName, false);
        report(progress, 15);
        found = wordReport.FindLabels(*FLabelsList);
        FScanRemarks = wordReport.ScanRemarksFound();
        if (found) {
            BuildUniqueLabels();
            FillGrid(merged);
        }
        report(progress, 50);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!previewFile.isEmpty())
        wordReport.SaveAsRTF(previewFile);
    // On failure FTemplate stays empty, so ResultSuffix is empty; on success the opened document
    // is kept for later copies.
    if (failure)
        wordReport.Close();
    else
        FTemplate = wordReport.KeepDocument();
    FResultSuffix = FTemplate ? FTemplate->nativeSuffix() : QString();
    report(progress, 100);
    if (failure)
        std::rethrow_exception(failure);
    return found;
}

QString FillJob::ResultSuffix() const
{
    return FResultSuffix;
}

void FillJob::BuildUniqueLabels()
{
    // The names seen, as views of the tags' own text: tens of thousands of
    // tags, some thousands of characters long, are looked up in linear time.
    QSet<QStringView> seen;
    // The first occurrence of each name, in document order, is the one kept.
    for (TWordLabel *label : *FLabelsList) {
        if (!seen.contains(label->LabelNameView())) {
            seen.insert(label->LabelNameView());
            FUniqeLabelsList->Add(label);
        }
    }
}

void FillJob::FillGrid(bool merged)
{
    // Merged: one row per distinct name; otherwise one row per occurrence.
    const TLabelsList &list = merged ? *FUniqeLabelsList : *FLabelsList;
    FRows.clear();
    FRowsByName.clear();
    for (TWordLabel *label : list) {
        // Row numbers under each hash are kept in row order; different names can share a hash, so
        // each lookup rechecks the name with TagNamesMatch.
        FRowsByName[TagNameHash(label->DisplayLabelNameView())].append(int(FRows.size()));
        FRows.append(Row{label});
    }
    // Values are reset whenever the grid is rebuilt, since their positions follow the rows.
    FValues = BlankValues();
}

void FillJob::SetMergeLabels(bool merged)
{
    // Asking for the current mode keeps the values already set.
    if (merged == FMergeLabels)
        return;
    FMergeLabels = merged;
    FillGrid(merged);
}

QString FillJob::RowName(int row) const
{
    return FRows.at(row).label->DisplayLabelName();
}

void FillJob::SetRowValue(int row, const QString &value)
{
    FValues.values[row] = value;
    // given is set separately, so an empty string still counts as a value.
    FValues.given[row] = true;
}

void FillJob::ClearValues()
{
    FValues = BlankValues();
}

int FillJob::FillTag(const QString &tag_name, const QString &tag_value)
{
    return FillTag(FValues, tag_name, tag_value);
}

QStringList FillJob::UnfilledTags() const
{
    return UnfilledTags(FValues);
}

FillJob::RowValues FillJob::BlankValues() const
{
    RowValues blank;
    // Every value empty and none given, both lists as long as FRows.
    blank.values.resize(FRows.size());
    blank.given.fill(false, FRows.size());
    return blank;
}

bool FillJob::HasTag(const QString &tag_name) const
{
    // For example, HasTag("NAME") is true for a row named "Name", but not for another name that
    // only shares its hash.
    const QList<int> rows = FRowsByName.value(TagNameHash(tag_name));
    return std::any_of(rows.cbegin(), rows.cend(), [&](int row) {
        return TagNamesMatch(FRows[row].label->DisplayLabelNameView(), tag_name);
    });
}

// Returns how many rows were set: 0 for a name the template lacks, or 3 when merging is off and
// the tag occurs three times.
int FillJob::FillTag(RowValues &values, const QString &tag_name, const QString &tag_value) const
{
    int filled = 0;
    for (const int row : FRowsByName.value(TagNameHash(tag_name))) {
        if (!TagNamesMatch(FRows[row].label->DisplayLabelNameView(), tag_name))
            continue;   // another name with the same hash
        values.values[row] = tag_value;
        values.given[row] = true;
        ++filled;
    }
    return filled;
}

QStringList FillJob::UnfilledTags(const RowValues &values) const
{
    QStringList names;
    // Each unfilled name appears once, in row order.
    QSet<QStringView> seen;
    for (int row = 0; row < RowCount(); ++row) {
        const TWordLabel *label = FRows[row].label;
        if (!values.given.at(row) && !seen.contains(label->DisplayLabelNameView())) {
            seen.insert(label->DisplayLabelNameView());
            names.append(label->DisplayLabelName());
        }
    }
    return names;
}

void FillJob::Generate(const std::function<void(TWordReport &)> &deliver,
                       const Progress &progress) const
{
    Generate(FValues, deliver, progress);
}

void FillJob::Generate(const RowValues &values, const std::function<void(TWordReport &)> &deliver,
                       const Progress &progress) const
{
    TWordReport wordReport;
    report(progress, 5);
    // FCopying counts copies in progress; the mutex is released during the copy so copies run side
    // by side. The decrement runs on success and on failure, so a failed copy cannot leave
    // GenerateLast waiting forever.
    std::unique_lock lock(FCopyMutex);
    if (FTemplate) {
        ++FCopying;
        lock.unlock();
        const auto copied = [&] {
            const std::lock_guard done(FCopyMutex);
            if (--FCopying == 0)
                FCopiesDone.notify_all();
        };
        try {
            wordReport.OpenCopy(*FTemplate, FTemplateName);
        } catch (...) {
            copied();
            throw;
        }
        copied();
    } else {
        // With no kept document, because loading failed or the document was taken, the template is
        // opened again from its file.
        lock.unlock();
        wordReport.Open(FTemplateName, false);
    }
    report(progress, 15);
    Fill(wordReport, values, deliver, progress);
}

void FillJob::GenerateLast(const RowValues &values, const std::function<void(TWordReport &)> &deliver)
{
    std::unique_ptr<StoryDocument> taken;
    {
        std::unique_lock lock(FCopyMutex);
        // Waits until no Generate is copying, then moves the document out; Generate calls after
        // this open the file again.
        FCopiesDone.wait(lock, [&] { return FCopying == 0; });
        taken = std::move(FTemplate);
    }
    FillTaken(std::move(taken), values, deliver);
}

void FillJob::GenerateOnce(const RowValues &values, const std::function<void(TWordReport &)> &deliver)
{
    // Takes the document without waiting for copies, so it suits only callers with no Generate
    // running.
    FillTaken(std::move(FTemplate), values, deliver);
}

void FillJob::FillTaken(std::unique_ptr<StoryDocument> document, const RowValues &values,
                        const std::function<void(TWordReport &)> &deliver) const
{
    TWordReport wordReport;
    if (document)
        wordReport.OpenTaken(std::move(document), FTemplateName);
    else
        wordReport.Open(FTemplateName, false);
    Fill(wordReport, values, deliver, Progress());
}

void FillJob::Fill(TWordReport &wordReport, const RowValues &values,
                   const std::function<void(TWordReport &)> &deliver, const Progress &progress) const
{
    // Rows share 50 points: with 4 rows each adds 12, from 15 to 63, then 90 after the result is
    // built; with over 50 rows the step is 0 and progress stays at 15 until then.
    const int step = FRows.isEmpty() ? 0 : 50 / int(FRows.size());
    int percent = 15;
    for (int row = 0; row < RowCount(); ++row) {
        wordReport.FindAndReplace(*FRows[row].label, values.values.at(row), FMergeLabels);
        percent += step;
        report(progress, percent);
    }
    wordReport.BuildResult();
    report(progress, 90);
    // deliver gets the report only after every row is replaced and BuildResult has run.
    deliver(wordReport);
}
