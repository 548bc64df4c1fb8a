/*
 * Keeps a tag's name as offsets into one text and derives the display name, the part between the
 * configured brackets, each time the name is set. SetLabelName clamps the stretch, runs
 * DisplayLabelNameSpan on it with the options store's brackets and stores the result as offsets
 * into the same text.
 */
#include "engine/labels/word_label.h"

#include "settings/qm_options.h"

namespace {

// 1-based position of the first occurrence of `needle`, 0 when there is none;
// an empty needle is never found.
qsizetype pos(QStringView needle, QStringView haystack)
{
    if (needle.isEmpty())
        return 0;
    return haystack.indexOf(needle) + 1;
}

} // namespace

std::pair<qsizetype, qsizetype> DisplayLabelNameSpan(QStringView labelName, QStringView left,
                                                     QStringView right)
{
    // E.g. name "[Name]" with brackets "[" and "]": start is 1 + 1 = 2 and end is 6, so positions
    // 2..5 give "Name", returned as index 1 and length 4.
    const qsizetype start = pos(left, labelName) + left.size();
    qsizetype end = pos(u"<%", labelName);
    // A "<%" marker ends the display name before the right bracket does. E.g. "[Name<%x%>]" has
    // end 6 and shows "Name".
    if (end == 0)
        end = pos(right, labelName);
    // Characters at 1-based positions start .. end - 1, clipped to the text.
    const qsizetype first = qMax<qsizetype>(start, 1);
    // With neither a marker nor a right bracket, end is 0 and last is -1, so the span is empty.
    const qsizetype last = qMin(end - 1, labelName.size());
    if (last < first)
        return {0, 0};
    return {first - 1, last - first + 1};
}

QString DeriveDisplayLabelName(const QString &labelName, const QString &left,
                               const QString &right)
{
    const auto [start, length] = DisplayLabelNameSpan(labelName, left, right);
    return labelName.mid(start, length);
}

TWordLabel::TWordLabel()
    : FFont(std::make_unique<TLabelFont>())
{
}

TWordLabel::~TWordLabel() = default;

void TWordLabel::Assign(const TWordLabel &value)
{
    FFont->Assign(*value.FFont);
    FBackgroundColor = value.FBackgroundColor;
    FText = value.FText;
    FNameStart = value.FNameStart;
    FNameLength = value.FNameLength;
    FDisplayStart = value.FDisplayStart;
    FDisplayLength = value.FDisplayLength;
    FInTextPosition = value.FInTextPosition;
    FStory = value.FStory;
}

QString TWordLabel::LabelName() const
{
    // A name that is the whole text is handed out shared, not copied.
    if (FNameStart == 0 && FNameLength == FText.size())
        return FText;
    return LabelNameView().toString();
}

QStringView TWordLabel::LabelNameView() const
{
    return QStringView(FText).mid(FNameStart, FNameLength);
}

QString TWordLabel::DisplayLabelName() const
{
    return DisplayLabelNameView().toString();
}

QStringView TWordLabel::DisplayLabelNameView() const
{
    return QStringView(FText).mid(FDisplayStart, FDisplayLength);
}

void TWordLabel::SetLabelName(const QString &value)
{
    SetLabelName(value, 0, value.size());
}

void TWordLabel::SetLabelName(const QString &text, qsizetype start, qsizetype length)
{
    FText = text;
    // Clamping keeps both offsets inside `text`, so the views never reach past its end. E.g. start
    // 10 in a 6-character text becomes 6, with length 0.
    FNameStart = qBound<qsizetype>(0, start, text.size());
    FNameLength = qBound<qsizetype>(0, length, text.size() - FNameStart);
    const TQMOptions &options = QMOptions();
    const auto [displayStart, displayLength] =
        DisplayLabelNameSpan(LabelNameView(), options.LeftBracket(), options.RightBracket());
    FDisplayStart = FNameStart + displayStart;
    FDisplayLength = displayLength;
}
