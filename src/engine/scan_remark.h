#pragma once
// What tag discovery tells the user about a story's scan beyond the tags it
// found: where pairing brackets stopped early (a right bracket with no left
// one before it hides every tag after it), and pairs that may not be the tag
// the author meant: one that spans paragraphs, one that holds another left
// bracket, and a stretch that cannot be filled and so is no tag.

#include "engine/labels/label_story.h"

#include <QList>
#include <QString>

struct ScanRemark {
    enum class Kind { StoppedEarly, SpansParagraphs, HoldsLeftBracket, CannotBeFilled };

    Kind kind = Kind::StoppedEarly;
    LabelStory story;
    int position = 0;    // 0-based start in the story's text
    QString text;        // the pair's text, or the right bracket the scan stopped at,
                         // cut to kRemarkQuoteLength characters and "..."
    QString context;     // the text around it on one line

    // One line for the user, naming the story, the text and its context.
    QString Message() const;
};

using ScanRemarks = QList<ScanRemark>;

// The remarks on one line of status text: how many there are, and the first
// one. Empty when there are none.
QString RemarksStatusText(const ScanRemarks &remarks);
// Each remark on a line of its own, at most `limit` of them, and how many
// more there are.
QString RemarksListText(const ScanRemarks &remarks, int limit = 10);

// The most characters of a pair a remark quotes. Pairs nested thousands deep
// are that many characters long each; quoting them whole would make the
// remarks grow with the square of the document.
inline constexpr int kRemarkQuoteLength = 200;

// The remark on the `length` characters of the story's `text` from `at`,
// with the context around it.
ScanRemark MakeScanRemark(ScanRemark::Kind kind, const LabelStory &story, const QString &text,
                          int at, int length);

// `length` characters of `text` from `start` with up to `margin` characters
// either side, on one line: control characters read as blanks, and "..."
// marks text cut off.
QString RemarkContext(const QString &text, int start, int length, int margin = 24);
