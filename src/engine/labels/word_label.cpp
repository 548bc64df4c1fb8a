#include "engine/labels/word_label.h"

#include "settings/qm_options.h"

namespace {

// 1-based position of the first occurrence of `needle`, 0 when there is none;
// an empty needle is never found.
qsizetype pos(const QString &needle, const QString &haystack)
{
    if (needle.isEmpty())
        return 0;
    return haystack.indexOf(needle) + 1;
}

} // namespace

QString DeriveDisplayLabelName(const QString &labelName, const QString &left,
                               const QString &right)
{
    const qsizetype start = pos(left, labelName) + left.size();
    qsizetype end = pos(QStringLiteral("<%"), labelName);
    if (end == 0)
        end = pos(right, labelName);
    // Characters at 1-based positions start .. end - 1, clipped to the text.
    const qsizetype first = qMax<qsizetype>(start, 1);
    const qsizetype last = qMin(end - 1, labelName.size());
    if (last < first)
        return QString();
    return labelName.mid(first - 1, last - first + 1);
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
    FLabelName = value.FLabelName;
    FDisplayLabelName = value.FDisplayLabelName;
    FInTextPosition = value.FInTextPosition;
    FStory = value.FStory;
}

void TWordLabel::SetLabelName(const QString &value)
{
    FLabelName = value;
    const TQMOptions &options = QMOptions();
    FDisplayLabelName = DeriveDisplayLabelName(value, options.LeftBracket(), options.RightBracket());
}
