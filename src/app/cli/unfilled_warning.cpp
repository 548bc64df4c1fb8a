/*
 * Builds the unfilled-tags warning: rows without a given value are visited in order, each display
 * name counted once, the first ten shortened and collected and the rest only counted.
 */
#include "app/cli/unfilled_warning.h"

#include "engine/labels/word_label.h"

#include <QSet>
#include <QStringView>

namespace {

constexpr int kNamesShown = 10;
constexpr qsizetype kNameLength = 100;

QString shortened(QStringView name)
{
    if (name.size() <= kNameLength)
        return name.toString();
    qsizetype cut = kNameLength;
    // When the 100th character is a high surrogate the cut moves to 99, so a pair is never split;
    // the name then ends in "...".
    if (name.at(cut - 1).isHighSurrogate())
        --cut;
    return name.left(cut).toString() + QStringLiteral("...");
}

} // namespace

QString unfilledWarning(const FillJob &job, const FillJob::RowValues &values)
{
    QStringList shown;
    qsizetype more = 0;
    // Views into the labels' own text, which stay valid as long as the job does.
    QSet<QStringView> seen;
    for (int row = 0; row < job.RowCount(); ++row) {
        if (values.given.at(row))
            continue;
        const QStringView name = job.RowLabel(row)->DisplayLabelNameView();
        // A name already met is skipped outright, so repeats add nothing to the "more" count
        // either.
        if (seen.contains(name))
            continue;
        seen.insert(name);
        if (shown.size() < kNamesShown)
            shown.append(shortened(name));
        else
            ++more;
    }
    if (shown.isEmpty())
        return QString();
    QString text = QStringLiteral("no value for ") + shown.join(QStringLiteral(", "));
    if (more > 0)
        text += QStringLiteral(" and %1 more").arg(more);
    return text;
}
