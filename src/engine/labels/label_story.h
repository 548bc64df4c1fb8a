#pragma once
// Which story of a document a tag stands in: the main text, a section's
// header or footer, the footnotes, the endnotes or a text box.

#include <QString>

struct LabelStory {
    enum class Kind { Main, Header, Footer, Footnotes, Endnotes, TextBox };
    // The pages a header or footer is shown on.
    enum class Pages { All, First, Odd, Even };

    Kind kind = Kind::Main;
    // The section of a header or footer, the number of a text box (from 1).
    int number = 0;
    Pages pages = Pages::All;

    // The story as the user reads its name: "Main text", "Header 1 (first
    // page)", "Footer 2 (even pages)", "Footnotes", "Text box 3".
    QString DisplayText() const;

    bool operator==(const LabelStory &) const = default;
};
