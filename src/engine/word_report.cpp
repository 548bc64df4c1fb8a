#include "engine/word_report.h"

#include "common/color_table.h"
#include "common/qm_error.h"
#include "engine/labels/labels_list.h"
#include "engine/labels/word_label.h"
#include "engine/word/word_application.h"
#include "engine/word/word_document.h"
#include "settings/qm_options.h"

#include <QFileInfo>
#include <QHash>
#include <cmath>

TWordReport::TWordReport()
    : FWordApplication(std::make_unique<WordApplication>())
{
}

TWordReport::~TWordReport() = default;

WordDocument &TWordReport::Document()
{
    if (!FWordDocument || !FWordDocument->IsOpen())
        FWordDocument = &FWordApplication->Documents().Add();
    return *FWordDocument;
}

void TWordReport::Open(const QString &doc, bool Visible)
{
    // Cleared first, so that if opening raises, Document adds a blank document instead of
    // returning the previous one.
    FWordDocument = nullptr;
    FWordApplication->Documents().Open(doc);
    FWordDocument = &FWordApplication->ActiveDocument();
    FVisible = Visible;
}

void TWordReport::OpenCopy(const StoryDocument &Source, const QString &doc)
{
    FWordDocument = nullptr;
    FWordDocument = &FWordApplication->Documents().OpenCopy(Source, doc);
}

void TWordReport::OpenTaken(std::unique_ptr<StoryDocument> Source, const QString &doc)
{
    FWordDocument = nullptr;
    FWordDocument = &FWordApplication->Documents().OpenTaken(std::move(Source), doc);
}

std::unique_ptr<StoryDocument> TWordReport::KeepDocument()
{
    WordDocument &document = Document();
    std::unique_ptr<StoryDocument> kept = document.TakeContent();
    // TakeContent closes the document, so the next call to Document adds a new blank one.
    FWordDocument = nullptr;
    return kept;
}

void TWordReport::SaveAsRTF(const QString &FileName)
{
    Document().SaveAs(FileName, wdFormatRTF);
}

void TWordReport::Close()
{
    Document().Close();
}

void TWordReport::BuildResult()
{
    // AddFrom closes the scanned document, moves its content into a new one and makes that active.
    // SaveResultAs then writes the active document.
    FWordDocument = &FWordApplication->Documents().AddFrom(Document());
}

void TWordReport::SetVisible(bool value)
{
    FVisible = value;
    FWordApplication->SetVisible(value);
}

QStringList TWordReport::ShownFiles() const
{
    return FWordApplication->ShownFiles();
}

bool TWordReport::FindLabels(TLabelsList &Labels)
{
    // Only the remarks are reset. Labels already in the list stay, and the result tells whether
    // the list holds any labels at all.
    FScanRemarks.clear();
    WordDocument &document = Document();
    const int stories = document.StoryCount();
    for (int story = 0; story < stories; ++story)
        FindStoryLabels(story, Labels);
    return Labels.Count() > 0;
}

void TWordReport::FindStoryLabels(int story, TLabelsList &Labels)
{
    const TQMOptions &options = QMOptions();
    const QString left = options.LeftBracket();
    const QString right = options.RightBracket();
    WordDocument &document = Document();
    const LabelStory kind = document.StoryKind(story);
    const QString text = document.StoryRange(story).Text();
    QString work = text;
    // Control characters become '0' only in the copy used to find brackets, so no bracket is
    // matched on one. Lengths and positions stay those of `text`.
    for (QChar &c : work) {
        if (c.unicode() < 0x20)
            c = u'0';
    }
    const auto remark = [&](ScanRemark::Kind what, qsizetype at, qsizetype length) {
        FScanRemarks.append(MakeScanRemark(what, kind, text, int(at), int(length)));
    };

    // 0-based positions of the current left (s) and right (e) bracket, -1
    // when there is none; an empty bracket is never found.
    const auto next = [&](const QString &bracket, qsizetype from) {
        return bracket.isEmpty() ? qsizetype(-1) : work.indexOf(bracket, from);
    };
    // FindPosition of the story's tags as the list grows, kept as counts so
    // that discovery stays linear in the number of tags.
    QHash<QStringView, int> position;
    // Seeded with this story's tags already listed, so numbering continues from them. Example: two
    // earlier tags named X give the next X position 3.
    for (const TWordLabel *tag : Labels) {
        if (tag->Story() == kind)
            ++position[tag->LabelNameView()];
    }

    qsizetype s = next(left, 0);
    qsizetype e = next(right, 0);
    // Each left bracket is paired with the right bracket of the same rank, since both move on one
    // match per round. The scan ends at the first pair whose left bracket is not before its right
    // one.
    while (s >= 0 && e >= 0 && s < e) {
        // Example with brackets "[" and "]", s = 4 and e = 9: the length is 9 + 1 - 4 = 6, which
        // covers [4, 10).
        const qsizetype length = e + right.size() - s;
        const QStringView label = QStringView(text).mid(s, length);
        WordRange found = document.StoryRange(story);
        found.SetRange(int(s), found.End());
        found.Find().ClearFormatting();
        found.Find().SetWrap(wdFindStop);
        found.Find().SetForward(true);
        // On a match, the found range's first character gives the tag's font. A label that is not
        // found is reported only when it holds one of the listed control characters.
        if (found.Find().Execute(label.toString(), true, wdFindStop)) {
            auto tag = std::make_unique<TWordLabel>();
            // Every tag of the story shares the story's text.
            tag->SetLabelName(text, s, length);
            tag->SetStory(kind);
            const CharFormat format = found.Format();
            TLabelFont &f = tag->Font();
            f.SetName(format.name);
            // Kept to the half point, so an unchanged tag keeps its size,
            // even one no user could set (half a point).
            f.SetHalfPoints(format.halfPoints);
            f.SetStyle(TFontStyle::Bold, format.bold);
            f.SetStyle(TFontStyle::Italic, format.italic);
            f.SetStyle(TFontStyle::StrikeOut, format.strike);
            f.SetStyle(TFontStyle::Underline, format.underline);
            // Any value from kAutoColor up is stored as 0, the same reading that formatChangeFor
            // uses.
            f.SetColor(format.color >= kAutoColor ? 0 : format.color);
            tag->SetBackgroundColor(ColorIndexToColor(format.highlightIndex));
            tag->SetInTextPosition(++position[tag->LabelNameView()]);
            Labels.Add(tag.release());
            if (label.contains(u'\r'))
                remark(ScanRemark::Kind::SpansParagraphs, s, length);
            // A further left bracket inside the label means the tag encloses the start of another
            // tag.
            if (label.indexOf(left, left.size()) >= 0)
                remark(ScanRemark::Kind::HoldsLeftBracket, s, length);
        } else if (label.contains(u'\r') || label.contains(QChar(0x07))
                   || label.contains(QChar(0x0C)) || label.contains(QChar(0x01))) {
            remark(ScanRemark::Kind::CannotBeFilled, s, length);
        }
        s = next(left, s + 1);
        e = next(right, e + 1);
    }
    // Brackets left over mean the loop stopped on a right bracket that came before its left one,
    // and the remark points at that right bracket.
    if (s >= 0 && e >= 0)
        remark(ScanRemark::Kind::StoppedEarly, e, right.size());
}

void TWordReport::FindAndReplace(const TWordLabel &_label, const QString &replace, bool isMerged)
{
    WordDocument &document = Document();
    const int stories = document.StoryCount();
    for (int story = 0; story < stories; ++story) {
        // A merged tag is replaced in every story, every occurrence. Otherwise only the first
        // story of the tag's kind is searched, and at most its first occurrence is replaced.
        if (isMerged) {
            ReplaceInStory(story, _label, replace, true);
        } else if (document.StoryKind(story) == _label.Story()) {
            ReplaceInStory(story, _label, replace, false);
            return;
        }
    }
}

namespace {

// The properties of the tag's format that differ from `found`. Discovery
// reads the automatic colour as black, so black leaves it automatic.
FormatChange formatChangeFor(const TWordLabel &label, const CharFormat &found)
{
    const TLabelFont &f = label.Font();
    FormatChange change;
    if (f.Name() != found.name)
        change.name = f.Name();
    // A size read from the document that no user could set is left as the
    // found text has it.
    if (f.SizeIsSettable() && f.HalfPoints() != found.halfPoints)
        change.halfPoints = f.HalfPoints();
    const auto style = [&](TFontStyle s, bool have, std::optional<bool> &into) {
        if (f.HasStyle(s) != have)
            into = f.HasStyle(s);
    };
    style(TFontStyle::Bold, found.bold, change.bold);
    style(TFontStyle::Italic, found.italic, change.italic);
    style(TFontStyle::StrikeOut, found.strike, change.strike);
    style(TFontStyle::Underline, found.underline, change.underline);
    const quint32 foundColor = found.color >= kAutoColor ? 0 : found.color;
    if (f.Color() != foundColor)
        change.color = f.Color();
    const int highlight = ColorToColorIndex(label.BackgroundColor());
    if (highlight != found.highlightIndex)
        change.highlightIndex = highlight;
    return change;
}

} // namespace

void TWordReport::ReplaceInStory(int story, const TWordLabel &_label, const QString &replace,
                                 bool isMerged)
{
    WordDocument &document = Document();
    WordRange r = document.StoryRange(story).Duplicate();
    r.Find().ClearFormatting();
    // Text put in by a replacement is never found again, so a merged tag
    // whose value holds its own text still comes to an end.
    const QString name = _label.LabelName();
    while (r.Find().Execute(name, true, wdFindStop)) {
        // The value takes the format of the tag's first character, so only
        // what differs from it is written: an unchanged tag keeps its runs.
        r.SetFormat(formatChangeFor(_label, r.Format()));
        r.SetText(replace);
        if (!isMerged)
            return;
        // Execute narrowed r to the replaced text, so each round searches the whole story again
        // from a fresh range.
        r = document.StoryRange(story).Duplicate();
    }
}

void TWordReport::Insert(const QString &str, TFontStyles style, int fontsize)
{
    if (fontsize < TLabelFont::kMinSize || fontsize > TLabelFont::kMaxSize)
        throw QmError(QStringLiteral("The font size %1 is outside 1 to 1638 points.").arg(fontsize));
    WordDocument &document = Document();
    // The new text sits just before the final paragraph mark, so it spans [n1 - 1, n2 - 1).
    // Example: a count of 5 rising to 8 gives [4, 7).
    const int n1 = document.Characters().Count();
    document.Range().InsertAfter(str);
    const int n2 = document.Characters().Count();
    FormatChange change;
    change.bold = style.testFlag(TFontStyle::Bold);
    change.italic = style.testFlag(TFontStyle::Italic);
    change.underline = style.testFlag(TFontStyle::Underline);
    // Whole points only, doubled to half points: 12 gives 24.
    change.halfPoints = fontsize * 2;
    document.Range(n1 - 1, n2 - 1).SetFormat(change);
}

void TWordReport::SaveResultAs(const QString &FileName)
{
    const QString suffix = QFileInfo(FileName).suffix().toLower();
    WordDocument &result = FWordApplication->ActiveDocument();
    // Only these three suffixes go through SaveWholeAs and keep headers and sections. Any other
    // name is written in the document's own format.
    if (suffix == QLatin1String("rtf") || suffix == QLatin1String("pdf") || suffix == QLatin1String("docx"))
        result.SaveWholeAs(FileName, suffix);
    else
        result.SaveAs(FileName);
}

bool TWordReport::SaveResultAsNew(const QString &FileName)
{
    // False when a file of that name already exists; nothing is written then.
    return FWordApplication->ActiveDocument().SaveAsNew(FileName);
}

QString TWordReport::ResultSuffix() const
{
    return FWordApplication->ActiveDocument().FileSuffix();
}
