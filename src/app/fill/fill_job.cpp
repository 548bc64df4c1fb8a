#include "app/fill/fill_job.h"

#include "engine/labels/labels_list.h"
#include "engine/labels/word_label.h"
#include "engine/word_report.h"

#include <QSet>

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

bool TagNamesMatch(const QString &a, const QString &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (lowerAsciiLetter(a[i]) != lowerAsciiLetter(b[i]))
            return false;
    }
    return true;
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
    FTemplateName = fileName;
    FRows.clear();
    FScanRemarks.clear();
    FMergeLabels = merged;
    FUniqeLabelsList = std::make_unique<TLabelsList>(false);
    FLabelsList = std::make_unique<TLabelsList>(true);

    TWordReport wordReport;
    report(progress, 5);
    bool found = false;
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
    wordReport.Close();
    report(progress, 100);
    if (failure)
        std::rethrow_exception(failure);
    return found;
}

void FillJob::BuildUniqueLabels()
{
    // The names seen, as views of the tags' own text: tens of thousands of
    // tags, some thousands of characters long, are looked up in linear time.
    QSet<QStringView> seen;
    for (TWordLabel *label : *FLabelsList) {
        if (!seen.contains(label->LabelNameView())) {
            seen.insert(label->LabelNameView());
            FUniqeLabelsList->Add(label);
        }
    }
}

void FillJob::FillGrid(bool merged)
{
    const TLabelsList &list = merged ? *FUniqeLabelsList : *FLabelsList;
    FRows.clear();
    for (TWordLabel *label : list)
        FRows.append(Row{label, QString(), false});
}

void FillJob::SetMergeLabels(bool merged)
{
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
    Row &r = FRows[row];
    r.value = value;
    r.given = true;
}

void FillJob::ClearValues()
{
    for (Row &r : FRows) {
        r.value.clear();
        r.given = false;
    }
}

int FillJob::FillTag(const QString &tag_name, const QString &tag_value)
{
    int filled = 0;
    for (int row = 0; row < RowCount(); ++row) {
        if (TagNamesMatch(RowName(row), tag_name)) {
            SetRowValue(row, tag_value);
            ++filled;
        }
    }
    return filled;
}

QStringList FillJob::UnfilledTags() const
{
    QStringList names;
    QSet<QStringView> seen;
    for (const Row &r : FRows) {
        if (!r.given && !seen.contains(r.label->DisplayLabelNameView())) {
            seen.insert(r.label->DisplayLabelNameView());
            names.append(r.label->DisplayLabelName());
        }
    }
    return names;
}

void FillJob::Generate(const std::function<void(TWordReport &)> &deliver,
                       const Progress &progress) const
{
    TWordReport wordReport;
    report(progress, 5);
    wordReport.Open(FTemplateName, false);
    report(progress, 15);
    const int step = FRows.isEmpty() ? 0 : 50 / int(FRows.size());
    int percent = 15;
    for (const Row &r : FRows) {
        wordReport.FindAndReplace(*r.label, r.value, FMergeLabels);
        percent += step;
        report(progress, percent);
    }
    wordReport.BuildResult();
    report(progress, 90);
    deliver(wordReport);
}
