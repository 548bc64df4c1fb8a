/*
 * Tests TWordLabel's name handling and copying, and TLabelFont's rule for sizes. The display name
 * is derived from the label name by SetLabelName, using the left and right brackets in the options
 * at that moment, and is cut short at the "<%" marker. BracketsScope sets up a fresh settings
 * store holding one pair of brackets, so each case sees only its own. Assign copies the stored
 * display name instead of deriving it again, and gives the copy a font of its own.
 */
#include "common/qm_error.h"
#include "engine/labels/word_label.h"
#include "settings/qm_options.h"
#include "support/temp_settings.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

// A fresh options store with the given brackets for the test's life.
class BracketsScope {
public:
    // The store member is built before this body runs, so the brackets are set in the fresh store.
    BracketsScope(const QString &left, const QString &right)
    {
        m_settings.options().SetLeftBracket(left);
        m_settings.options().SetRightBracket(right);
    }
    // Exposes the store so that a test can change the brackets partway through.
    TQMOptions &options() { return m_settings.options(); }

private:
    TempSettings m_settings;
};

struct DisplayCase {
    const char *left;
    const char *right;
    const char16_t *labelName;
    const char16_t *expected;
};

// Going by the cases, the name runs from just after the first left bracket to the first "<%", or
// failing that to the first right bracket. It is empty with neither, or when the right bracket
// comes before the left. For example, {{A<%x}}y%>}} stops at the marker after "A", even though
// "}}" follows.
TEST(WordLabel, DisplayNameIsTheTextBetweenTheBracketsOrBeforeTheMarker)
{
    const DisplayCase cases[] = {
        {"{{", "}}", u"{{Company}}", u"Company"},
        {"{{", "}}", u"{{Date<%long%>}}", u"Date"},
        {"{{", "}}", u"{{A<%x}}y%>}}", u"A"},
        {"{{", "}}", u"{{Company", u""},            // no right bracket, no marker
        {"{{", "}}", u"{{}}", u""},
        {"{{", "}}", u"{{Straße 😀}}", u"Straße 😀"},
        {"{{", "}}", u"x{{Name}}", u"Name"},
        {"{{", "}}", u"}}{{Name", u""},              // right bracket before the left
        {"[", "]", u"[Name]", u"Name"},
        {"<<", ">>", u"<<Name>>", u"Name"},
        {"<%", "%>", u"<%Name%>", u""},              // the marker opens every tag
        {"<%{", "}", u"<%{Name}", u""},
        {"", "}}", u"Company}}", u"Company"},         // empty left: from the start
        {"{{", "", u"{{Company}}", u""},              // empty right is never found
        {"{{", "", u"{{Date<%long%>", u"Date"},
    };
    for (const DisplayCase &c : cases) {
        // A new scope for each case, so each case's brackets are set in a store of its own.
        BracketsScope brackets(QString::fromLatin1(c.left), QString::fromLatin1(c.right));
        TWordLabel label;
        label.SetLabelName(QString::fromUtf16(c.labelName));
        EXPECT_EQ(label.LabelName(), QString::fromUtf16(c.labelName));
        EXPECT_EQ(label.DisplayLabelName(), QString::fromUtf16(c.expected))
            << c.left << " " << c.right << " " << label.LabelName().toStdString();
    }
}

// "[[Name]] {{Other}}" gives "Other" under {{ }}; switching to [[ ]] changes nothing until the
// name is assigned again, and then it gives "Name".
TEST(WordLabel, DisplayNameUsesTheBracketsCurrentAtAssignment)
{
    BracketsScope brackets("{{", "}}");
    TWordLabel label;
    label.SetLabelName("[[Name]] {{Other}}");
    EXPECT_EQ(label.DisplayLabelName(), "Other");

    brackets.options().SetLeftBracket("[[");
    brackets.options().SetRightBracket("]]");
    EXPECT_EQ(label.DisplayLabelName(), "Other");   // kept until assigned again
    label.SetLabelName(label.LabelName());
    EXPECT_EQ(label.DisplayLabelName(), "Name");
}

TEST(WordLabel, StartsEmptyAtTheFirstOccurrence)
{
    TempSettings settings;
    TWordLabel label;
    EXPECT_TRUE(label.LabelName().isEmpty());
    EXPECT_TRUE(label.DisplayLabelName().isEmpty());
    // Positions count occurrences of a name from one, so a new label is the first.
    EXPECT_EQ(label.InTextPosition(), 1);
    EXPECT_EQ(label.BackgroundColor(), kNoColor);
}

TEST(WordLabel, AssignCopiesEverythingAndKeepsTheDisplayNameAsItWas)
{
    BracketsScope brackets("{{", "}}");
    TWordLabel source;
    source.SetLabelName("{{Company}}");
    source.Font().SetName("Liberation Serif");
    source.Font().SetSize(10.5);
    source.Font().SetStyle(TFontStyle::Bold | TFontStyle::StrikeOut);
    source.Font().SetColor(0x0000FF);
    source.SetBackgroundColor(0x00FFFF);
    source.SetInTextPosition(3);

    // Under the new left bracket, a display name derived afresh would differ, so "Company" in the
    // copy proves the value was copied.
    brackets.options().SetLeftBracket("{");   // would derive "{Company" afresh
    TWordLabel copy;
    copy.Assign(source);
    EXPECT_EQ(copy.LabelName(), "{{Company}}");
    EXPECT_EQ(copy.DisplayLabelName(), "Company");
    EXPECT_EQ(copy.Font(), source.Font());
    EXPECT_NE(&copy.Font(), &source.Font());
    EXPECT_EQ(copy.BackgroundColor(), 0x00FFFFu);
    EXPECT_EQ(copy.InTextPosition(), 3);

    copy.Font().SetStyle(TFontStyle::Italic, true);   // the copy's font is its own
    EXPECT_FALSE(source.Font().HasStyle(TFontStyle::Italic));
}

// Sizes are rounded to the nearest half point: 10.26 is 20.52 half points and becomes 21, so 10.5;
// 10.74 is 21.48 and becomes 21; 10.76 is 21.52 and becomes 22, so 11.
TEST(LabelFont, SizeKeepsHalfPoints)
{
    TLabelFont font;
    const std::pair<double, double> cases[] = {
        {10.5, 10.5}, {12, 12}, {10.26, 10.5}, {10.74, 10.5}, {10.76, 11}, {1638, 1638}};
    for (auto [set, read] : cases) {
        font.SetSize(set);
        EXPECT_DOUBLE_EQ(font.Size(), read) << set;
        EXPECT_EQ(font.HalfPoints(), int(read * 2));
    }
    // A size the user sets is one a word processor accepts.
    for (double wrong : {0.5, 0.0, -3.0, 1638.5, std::nan("")}) {
        EXPECT_THROW(font.SetSize(wrong), QmError) << wrong;
        // A refused size leaves the last accepted one, 1638, in place.
        EXPECT_DOUBLE_EQ(font.Size(), 1638);
    }
}

} // namespace
