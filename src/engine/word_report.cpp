#include "engine/word_report.h"

#include "common/color_table.h"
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
    FWordDocument = nullptr;
    FWordApplication->Documents().Open(doc);
    FWordDocument = &FWordApplication->ActiveDocument();
    FVisible = Visible;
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
    FWordApplication->Documents().Add(true);
    WordRange whole = Document().Range();
    whole.Select();
    whole.Copy();
    WordDocument &result = FWordApplication->Documents().Item(1);
    result.Range().Paste();
    Document().Close(false);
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
    for (QChar &c : work) {
        if (c.unicode() < 0x20)
            c = u'0';
    }
    const auto remark = [&](ScanRemark::Kind what, qsizetype at, const QString &found) {
        FScanRemarks.append({what, kind, int(at), found,
                             RemarkContext(text, int(at), int(found.size()))});
    };

    // 0-based positions of the current left (s) and right (e) bracket, -1
    // when there is none; an empty bracket is never found.
    const auto next = [&](const QString &bracket, qsizetype from) {
        return bracket.isEmpty() ? qsizetype(-1) : work.indexOf(bracket, from);
    };
    // FindPosition of the story's tags as the list grows, kept as counts so
    // that discovery stays linear in the number of tags.
    QHash<QString, int> position;
    for (const TWordLabel *tag : Labels) {
        if (tag->Story() == kind)
            ++position[tag->LabelName()];
    }

    qsizetype s = next(left, 0);
    qsizetype e = next(right, 0);
    while (s >= 0 && e >= 0 && s < e) {
        const QString label = text.mid(s, e + right.size() - s);
        WordRange found = document.StoryRange(story);
        found.SetRange(int(s), found.End());
        found.Find().ClearFormatting();
        found.Find().SetWrap(wdFindStop);
        found.Find().SetForward(true);
        if (found.Find().Execute(label, true, wdFindStop)) {
            auto tag = std::make_unique<TWordLabel>();
            tag->SetLabelName(label);
            tag->SetStory(kind);
            WordFont font = found.Font();
            TLabelFont &f = tag->Font();
            f.SetName(font.Name());
            // Kept to the half point, so an unchanged tag keeps its size,
            // even one no user could set (half a point).
            f.SetHalfPoints(int(std::lround(font.Size() * 2.0)));
            f.SetStyle(TFontStyle::Bold, font.Bold() != 0);
            f.SetStyle(TFontStyle::Italic, font.Italic() != 0);
            f.SetStyle(TFontStyle::StrikeOut, font.StrikeThrough() != 0);
            f.SetStyle(TFontStyle::Underline, font.Underline() != 0);
            const quint32 color = font.Color();
            f.SetColor(color >= kAutoColor ? 0 : color);
            tag->SetBackgroundColor(ColorIndexToColor(found.HighlightColorIndex()));
            tag->SetInTextPosition(++position[label]);
            Labels.Add(tag.release());
            if (label.contains(u'\r'))
                remark(ScanRemark::Kind::SpansParagraphs, s, label);
            if (label.indexOf(left, left.size()) >= 0)
                remark(ScanRemark::Kind::HoldsLeftBracket, s, label);
        } else if (label.contains(u'\r') || label.contains(QChar(0x07))
                   || label.contains(QChar(0x0C)) || label.contains(QChar(0x01))) {
            remark(ScanRemark::Kind::CannotBeFilled, s, label);
        }
        s = next(left, s + 1);
        e = next(right, e + 1);
    }
    if (s >= 0 && e >= 0)
        remark(ScanRemark::Kind::StoppedEarly, e, right);
}

void TWordReport::FindAndReplace(const TWordLabel &_label, const QString &replace, bool isMerged)
{
    WordDocument &document = Document();
    const int stories = document.StoryCount();
    for (int story = 0; story < stories; ++story) {
        if (isMerged) {
            ReplaceInStory(story, _label, replace, true);
        } else if (document.StoryKind(story) == _label.Story()) {
            ReplaceInStory(story, _label, replace, false);
            return;
        }
    }
}

void TWordReport::ReplaceInStory(int story, const TWordLabel &_label, const QString &replace,
                                 bool isMerged)
{
    WordDocument &document = Document();
    const TLabelFont &f = _label.Font();
    WordRange r = document.StoryRange(story).Duplicate();
    r.Find().ClearFormatting();
    // Text put in by a replacement is never found again, so a merged tag
    // whose value holds its own text still comes to an end.
    while (r.Find().Execute(_label.LabelName(), true, wdFindStop)) {
        WordFont font = r.Font();
        font.SetName(f.Name());
        // A size read from the document that no user could set is left as
        // the found text has it.
        if (f.SizeIsSettable())
            font.SetSize(f.Size());
        font.SetBold(f.HasStyle(TFontStyle::Bold) ? 1 : 0);
        font.SetItalic(f.HasStyle(TFontStyle::Italic) ? 1 : 0);
        font.SetStrikeThrough(f.HasStyle(TFontStyle::StrikeOut) ? 1 : 0);
        font.SetUnderline(f.HasStyle(TFontStyle::Underline) ? 1 : 0);
        font.SetColor(f.Color());
        r.SetHighlightColorIndex(ColorToColorIndex(_label.BackgroundColor()));
        r.SetText(replace);
        if (!isMerged)
            return;
        r = document.StoryRange(story).Duplicate();
    }
}

void TWordReport::Insert(const QString &str, TFontStyles style, int fontsize)
{
    WordDocument &document = Document();
    const int n1 = document.Characters().Count();
    document.Range().InsertAfter(str);
    const int n2 = document.Characters().Count();
    document.Range(n1 - 1, n2 - 1).Font().SetBold(style.testFlag(TFontStyle::Bold) ? 1 : 0);
    document.Range(n1 - 1, n2 - 1).Font().SetItalic(style.testFlag(TFontStyle::Italic) ? 1 : 0);
    document.Range(n1 - 1, n2 - 1).Font().SetUnderline(style.testFlag(TFontStyle::Underline) ? 1 : 0);
    document.Range(n1 - 1, n2 - 1).Font().SetSize(fontsize);
}

void TWordReport::SaveResultAs(const QString &FileName)
{
    const QString suffix = QFileInfo(FileName).suffix().toLower();
    WordDocument &result = FWordApplication->ActiveDocument();
    if (suffix == QLatin1String("rtf") || suffix == QLatin1String("pdf") || suffix == QLatin1String("docx"))
        result.SaveWholeAs(FileName, suffix);
    else
        result.SaveAs(FileName);
}

QString TWordReport::ResultSuffix() const
{
    return FWordApplication->ActiveDocument().FileSuffix();
}
