#include "engine/labels/label_story.h"

// Builds a story's name for the user: fixed words for the main text and the notes, a number for
// text boxes, and for headers and footers the section number plus the pages they cover.
QString LabelStory::DisplayText() const
{
    switch (kind) {
    case Kind::Main:
        return QStringLiteral("Main text");
    case Kind::Footnotes:
        return QStringLiteral("Footnotes");
    case Kind::Endnotes:
        return QStringLiteral("Endnotes");
    case Kind::TextBox:
        return QStringLiteral("Text box %1").arg(number);
    case Kind::Header:
    case Kind::Footer:
        break;
    }
    // Only headers and footers reach here. E.g. Footer, number 2, Pages::Even gives "Footer 2
    // (even pages)", while Pages::All adds nothing.
    QString text = QStringLiteral("%1 %2")
                       .arg(kind == Kind::Header ? QStringLiteral("Header") : QStringLiteral("Footer"))
                       .arg(number);
    switch (pages) {
    case Pages::First:
        return text + QStringLiteral(" (first page)");
    case Pages::Odd:
        return text + QStringLiteral(" (odd pages)");
    case Pages::Even:
        return text + QStringLiteral(" (even pages)");
    case Pages::All:
        break;
    }
    return text;
}
