/*
 * Builds the user's text for tag-scan remarks. MakeScanRemark quotes at most kRemarkQuoteLength
 * characters of a pair and takes its context from RemarkContext. Message turns one remark into a
 * line, and the status and list functions combine several remarks.
 */
#include "engine/scan_remark.h"

#include <QStringList>
#include <algorithm>

QString RemarkContext(const QString &text, int start, int length, int margin)
{
    // The window is clipped to the text. E.g. start 10, length 5, margin 24 in a 100-character
    // text gives 0..39, with "..." only after it.
    const int from = std::max(0, start - margin);
    const int to = std::min(int(text.size()), start + length + margin);
    QString line = text.mid(from, to - from);
    for (QChar &c : line) {
        // Control characters, line breaks and tabs among them, become blanks so that the context
        // stays on one line.
        if (c.unicode() < 0x20)
            c = u' ';
    }
    if (from > 0)
        line.prepend(QStringLiteral("..."));
    if (to < text.size())
        line.append(QStringLiteral("..."));
    return line;
}

ScanRemark MakeScanRemark(ScanRemark::Kind kind, const LabelStory &story, const QString &text,
                          int at, int length)
{
    const int quoted = std::min(length, kRemarkQuoteLength);
    QString found = text.mid(at, quoted);
    if (quoted < length)
        found += QStringLiteral("...");
    // The context is taken around the quoted part only, so a very long pair does not give a long
    // context.
    return {kind, story, at, found, RemarkContext(text, at, quoted)};
}

QString ScanRemark::Message() const
{
    QString shown = text;
    for (QChar &c : shown) {
        if (c.unicode() < 0x20)
            c = u' ';
    }
    QString what;
    switch (kind) {
    case Kind::StoppedEarly:
        what = QStringLiteral("the search for tags stopped at \"%1\", which has no left bracket before it; tags after it are not listed");
        break;
    case Kind::SpansParagraphs:
        what = QStringLiteral("the tag \"%1\" spans more than one paragraph");
        break;
    case Kind::HoldsLeftBracket:
        what = QStringLiteral("the tag \"%1\" holds another left bracket");
        break;
    case Kind::CannotBeFilled:
        what = QStringLiteral("\"%1\" crosses a table, a section or a text box and is not a tag");
        break;
    }
    // position is stored 0-based and shown 1-based.
    return QStringLiteral("%1, position %2: %3 (in \"%4\").")
        .arg(story.DisplayText())
        .arg(position + 1)
        .arg(what.arg(shown), context);
}

QString RemarksStatusText(const ScanRemarks &remarks)
{
    if (remarks.size() <= 1)
        return remarks.isEmpty() ? QString() : remarks.front().Message();
    // The count first: a narrow window cuts the end of the line.
    return QStringLiteral("%1 remarks on the tags (point here to read them all). %2")
        .arg(remarks.size())
        .arg(remarks.front().Message());
}

QString RemarksListText(const ScanRemarks &remarks, int limit)
{
    QStringList lines;
    // E.g. 12 remarks with limit 10 give 10 lines and then "And 2 more.".
    for (qsizetype i = 0; i < remarks.size() && i < limit; ++i)
        lines << remarks.at(i).Message();
    if (remarks.size() > limit)
        lines << QStringLiteral("And %1 more.").arg(remarks.size() - limit);
    return lines.join(u'\n');
}
