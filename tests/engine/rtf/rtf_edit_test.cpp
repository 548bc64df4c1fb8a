// Editing RTF: replacements and format changes keep every byte outside the
// edited stretches, and the written file reads back as the edited story.

#include "common/color_table.h"
#include "engine/word/rtf/rtf_document.h"
#include "engine/word/rtf/rtf_writer.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

RtfDocument read(const QByteArray &rtf)
{
    return RtfDocument(rtf, QStringLiteral("test.rtf"));
}

// Replaces the first occurrence of `tag` as the fill does: format, then text.
int fill(RtfDocument &doc, const QString &tag, const QString &value,
         const FormatChange &change = {})
{
    const int at = doc.find(tag, 0, doc.length());
    if (at < 0)
        return at;
    doc.setFormat(at, at + int(tag.size()), change);
    doc.replace(at, at + int(tag.size()), value);
    return at;
}

// The written file reads back as the edited story, character for character.
void expectRoundTrip(const RtfDocument &doc)
{
    RtfDocument again = read(doc.toRtf());
    ASSERT_EQ(again.text(), doc.text());
    for (int i = 0; i < doc.length(); ++i)
        ASSERT_EQ(again.formatAt(i), doc.formatAt(i)) << "at " << i;
}

const QByteArray kHead = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}"
                         "{\\colortbl;\\red0\\green0\\blue255;}\\pard\\plain\\f0\\fs24 ";

TEST(RtfEdit, ReplacementKeepsEveryOtherByte)
{
    const QByteArray before = kHead + "Dear {\\b ";
    const QByteArray tag = "\\{\\{Name\\}\\}";
    const QByteArray after = "}, welcome.\\par}";
    RtfDocument doc = read(before + tag + after);
    ASSERT_EQ(fill(doc, u"{{Name}}"_qs, u"Ann"_qs), 5);
    EXPECT_EQ(doc.text(), u"Dear Ann, welcome.\r"_qs);
    EXPECT_EQ(doc.toRtf(), before + "{Ann}" + after);
    expectRoundTrip(doc);
    EXPECT_TRUE(doc.formatAt(5).bold);
}

TEST(RtfEdit, FormatOfTheValueAddsFontsAndColours)
{
    RtfDocument doc = read(kHead + "x \\{\\{A\\}\\} y \\{\\{B\\}\\} z\\par}");
    FormatChange change;
    change.name = u"Courier New"_qs;
    change.halfPoints = 28;
    change.bold = true;
    change.italic = true;
    change.underline = true;
    change.strike = true;
    change.color = 0x0000FF;            // red: a new colour
    change.highlightIndex = 7;          // yellow: a new colour too
    fill(doc, u"{{A}}"_qs, u"one"_qs, change);
    FormatChange blue;
    blue.color = 0xFF0000;              // already in the table
    blue.name = u"Arial"_qs;            // already in the table
    fill(doc, u"{{B}}"_qs, u"two"_qs, blue);
    ASSERT_EQ(doc.text(), u"x one y two z\r"_qs);
    expectRoundTrip(doc);

    RtfDocument again = read(doc.toRtf());
    const CharFormat one = again.formatAt(2);
    EXPECT_EQ(one.name, u"Courier New"_qs);
    EXPECT_EQ(one.halfPoints, 28);
    EXPECT_TRUE(one.bold && one.italic && one.underline && one.strike);
    EXPECT_EQ(one.color, 0x0000FFu);
    EXPECT_EQ(one.highlightIndex, 7);
    EXPECT_EQ(again.formatAt(8).color, 0xFF0000u);
    EXPECT_EQ(again.formatAt(6), again.formatAt(0));   // text between keeps its format
    const QByteArray out = doc.toRtf();
    EXPECT_EQ(out.count("Courier New"), 1);
    EXPECT_EQ(out.count("\\red0\\green0\\blue255;"), 1);
    EXPECT_TRUE(out.startsWith(kHead.left(kHead.indexOf("Arial;}") + 7)));
}

TEST(RtfEdit, TablesAreAddedWhenTheFileHasNone)
{
    RtfDocument doc = read("{\\rtf1\\ansi \\{\\{A\\}\\}\\par}");
    FormatChange change;
    change.name = u"Georgia"_qs;
    change.color = 0x00FF00;
    fill(doc, u"{{A}}"_qs, u"v"_qs, change);
    RtfDocument again = read(doc.toRtf());
    EXPECT_EQ(again.text(), u"v\r"_qs);
    EXPECT_EQ(again.formatAt(0).name, u"Georgia"_qs);
    EXPECT_EQ(again.formatAt(0).color, 0x00FF00u);

    // With a font table but no colour table, the colour table follows the
    // font table, where readers look for it.
    const QByteArray fonts = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}";
    RtfDocument withFonts = read(fonts + "{\\stylesheet{\\s0 Normal;}} \\{\\{A\\}\\}\\par}");
    FormatChange red;
    red.color = 0x0000FF;
    fill(withFonts, u"{{A}}"_qs, u"v"_qs, red);
    EXPECT_TRUE(withFonts.toRtf().startsWith(fonts + "{\\colortbl;\\red255\\green0\\blue0;}{\\stylesheet"))
        << withFonts.toRtf().constData();
    EXPECT_EQ(read(withFonts.toRtf()).formatAt(1).color, 0x0000FFu);
}

const QByteArray kHead932 = "{\\rtf1\\ansi\\ansicpg932 ";

TEST(RtfEdit, NewTableEntriesTakeNoNumberTheTextUses)
{
    // Fonts 1 and 2 and colour 1 are named but not defined: they read as the
    // default font and the automatic colour, and must go on doing so.
    RtfDocument doc = read("{\\rtf1\\ansi\\ansicpg1251\\deff2{\\fonttbl{\\f0 Arial;}}{\\colortbl;}"
                           "{\\f1 \\'e9}{\\cf1 x}\\'e9 \\{\\{A\\}\\}\\par}");
    FormatChange change;
    change.name = u"Georgia"_qs;
    change.color = 0x0000FF;
    fill(doc, u"{{A}}"_qs, u"v"_qs, change);
    EXPECT_EQ(doc.text(), u"\u0439x\u0439 v\r"_qs);
    expectRoundTrip(doc);
    EXPECT_EQ(read(doc.toRtf()).formatAt(4).name, u"Georgia"_qs);
}

struct TagCase {
    const char *what;
    QByteArray body;
    QString tag;
    QString expected;   // text after replacing the tag with "V"
};

TEST(RtfEdit, TagsAcrossGroupsCellsAndParagraphs)
{
    const TagCase cases[] = {
        {"split across groups with different formats",
         "x {\\b \\{\\{Na}{\\i me}\\}{\\ul \\}} y\\par}", u"{{Name}}"_qs, u"x V y\r"_qs},
        {"brackets as hex escapes and unicode", "x \\'7b{\\'7b\\u78 ?ame\\}}\\} y\\par}",
         u"{{Name}}"_qs, u"x V y\r"_qs},
        {"in table cells",
         "\\trowd\\cellx1000\\cellx2000 \\{\\{A\\}\\}\\cell {\\b \\{\\{B\\}\\}}\\cell\\row\\par}",
         u"{{B}}"_qs, u"{{A}}\r\u0007V\r\u0007\u0007\r"_qs},
        {"paragraph mark inside", "a \\{\\{Na\\par\\pard me\\}\\} b\\par}", u"{{Na\rme}}"_qs,
         u"a V b\r"_qs},
        {"control word right before the tag", "\\fs24\\{\\{A\\}\\}5\\par}", u"{{A}}"_qs,
         u"V5\r"_qs},
        {"broken hex escape right before the tag", "\\'a\\{\\{A\\}\\}5\\par}", u"{{A}}"_qs,
         u"V5\r"_qs},
        {"stray \\* right before the tag", "x\\*\\{\\{A\\}\\}\\b y\\par}", u"{{A}}"_qs,
         u"xVy\r"_qs},
        {"double-byte lead without its trail before the removed text",
         "\\'81\\tab \\'a0\\'82\\'a0\\par}", u"\t"_qs, u"\uFFFDV\u00A0\u3042\r"_qs},
        {"picture word after the tag in the tag's group", "x{\\{\\{A\\}\\}\\pict 01} z\\par}",
         u"{{A}}"_qs, u"xV z\r"_qs},
        {"picture word after a lone double-byte lead that opens the tag's group",
         "\\'81\\tab x{\\'82\\pict 01} z\\par}", u"x\uFFFD"_qs, u"\uFFFD\tV z\r"_qs},
        {"field result", "{\\field{\\*\\fldinst MERGEFIELD x}{\\fldrslt \\{\\{A\\}\\}}} z\\par}",
         u"{{A}}"_qs, u"V z\r"_qs},
        {"tracked deletion inside the tag", "x \\{\\{N{\\deleted old}ame\\}\\} y\\par}", u"{{Name}}"_qs,
         u"x V y\r"_qs},
        {"deleted section break right after the tag", "x \\{\\{A\\}\\}{\\deleted\\sect} y\\par}", u"{{A}}"_qs,
         u"x V y\r"_qs},
    };
    for (const TagCase &c : cases) {
        SCOPED_TRACE(c.what);
        RtfDocument doc = read((c.body.startsWith("\\'81") ? kHead932 : kHead) + c.body);
        ASSERT_GE(fill(doc, c.tag, u"V"_qs), 0);
        EXPECT_EQ(doc.text(), c.expected);
        expectRoundTrip(doc);
        // The same with an empty value, which leaves nothing in the tag's place.
        RtfDocument empty = read((c.body.startsWith("\\'81") ? kHead932 : kHead) + c.body);
        fill(empty, c.tag, QString());
        QString withoutV = c.expected;
        withoutV.remove(withoutV.indexOf(u'V'), 1);
        EXPECT_EQ(empty.text(), withoutV);
        expectRoundTrip(empty);
    }
}

TEST(RtfEdit, RemovingWhatFollowsAStorysLastMarkKeepsTheMarkReadAfterIt)
{
    // A story that does not end with a paragraph mark reads as if it had
    // one; once the text after its last real mark is removed, the file says so.
    struct Case {
        const char *what;
        QByteArray body;
        int story;
        QString removed;
    };
    const Case cases[] = {
        {"text after the main text's last mark", "A\\par xyz}", 0, u"xyz"_qs},
        {"a picture after the main text's last mark", "A\\par {\\pict 00}}", 0, u"\x01"_qs},
        {"a picture after a footnote's last mark", "B{\\footnote \\pard A\\par {\\pict 00}}\\par}", 1,
         u"\x01"_qs},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        RtfDocument doc = read(kHead + c.body);
        StoryText &story = doc.story(c.story);
        const int at = story.find(c.removed, 0, story.length());
        ASSERT_GE(at, 0);
        story.replace(at, at + int(c.removed.size()), QString());
        ASSERT_EQ(story.text(), u"A\r\r"_qs);
        RtfDocument again = read(doc.toRtf());
        EXPECT_EQ(again.story(c.story).text(), story.text());
        EXPECT_EQ(again.text(), doc.text());
    }
}

TEST(RtfEdit, SplitTagTakesTheFormatOfItsFirstCharacter)
{
    RtfDocument doc = read(kHead + "x {\\b \\{\\{Na}{\\i me\\}\\}} y\\par}");
    const int at = doc.find(u"{{Name}}"_qs, 0, doc.length());
    ASSERT_EQ(at, 2);
    EXPECT_TRUE(doc.formatAt(at).bold);
    doc.replace(at, at + 8, u"Bob"_qs);
    RtfDocument again = read(doc.toRtf());
    EXPECT_TRUE(again.formatAt(2).bold && !again.formatAt(2).italic);
    EXPECT_FALSE(again.formatAt(6).bold || again.formatAt(6).italic);   // " y" as before
}

TEST(RtfEdit, FindNeverCrossesCellEnds)
{
    RtfDocument doc = read(kHead + "\\trowd\\cellx1000\\cellx2000 \\{\\{A\\cell B\\}\\}\\cell\\row}");
    ASSERT_EQ(doc.text(), u"{{A\r\u0007B}}\r\u0007\u0007\r"_qs);
    EXPECT_EQ(doc.find(u"{{A\r\u0007B}}"_qs, 0, doc.length()), -1);
    // Text put at a cell's end goes into that cell, before its mark.
    doc.replace(4, 5, u"v"_qs);
    EXPECT_EQ(doc.text(), u"{{Av\r\u0007B}}\r\u0007\u0007\r"_qs);
    expectRoundTrip(doc);
}

TEST(RtfEdit, MarksAroundTablesAndSectionBreaksStay)
{
    RtfDocument doc = read(kHead + "a\\par\\trowd\\cellx1000\\pard\\intbl b\\par c\\cell\\row"
                                   "\\pard d\\sect e\\par}");
    ASSERT_EQ(doc.text(), u"a\rb\rc\r\u0007\u0007d\fe\r"_qs);
    EXPECT_EQ(doc.find(u"a\rb"_qs, 0, doc.length()), -1);
    EXPECT_EQ(doc.find(u"d\fe"_qs, 0, doc.length()), -1);
    EXPECT_EQ(doc.find(u"b\rc"_qs, 0, doc.length()), 2);   // within one cell
    // Removing everything leaves the mark before the table, the cell, the
    // row and the section break.
    doc.replace(0, doc.length(), QString());
    EXPECT_EQ(doc.text(), u"\r\r\u0007\u0007\f\r"_qs);
    expectRoundTrip(doc);
}

TEST(RtfEdit, ValuesWithNonAsciiBreaksAndSpecialCharacters)
{
    const QString value = u"\u041F\u0440\u0438\u0432\u0435\u0442 \u2013 ok\r\nline2\ttab {x}\\"
                          u" \U0001F600 end\fnext page"_qs;
    RtfDocument doc = read(kHead + "\\{\\{A\\}\\}\\par}");
    fill(doc, u"{{A}}"_qs, value);
    QString expected = value;
    expected.replace(u"\r\n"_qs, u"\v"_qs);
    EXPECT_EQ(doc.text(), expected + u'\r');
    const QByteArray out = doc.toRtf();
    EXPECT_TRUE(out.contains("\\uc1"));
    EXPECT_TRUE(out.contains("\\u1055?"));
    EXPECT_TRUE(out.contains("\\line "));
    EXPECT_TRUE(out.contains("\\tab "));
    EXPECT_TRUE(out.contains("\\page "));
    EXPECT_TRUE(out.contains("\\{x\\}\\\\"));
    for (char c : out)
        EXPECT_LT(uchar(c), 0x80);
    expectRoundTrip(doc);
}

TEST(RtfEdit, CyrillicTemplateInItsCodePage)
{
    // {{Имя}} in a 1251 document, the Cyrillic letters as \'hh.
    const QByteArray before = "{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0\\fcharset204 Arial;}}"
                              "\\f0 \\'c8\\'ec\\'ff: ";
    const QByteArray tag = "\\{\\{\\'c8\\'ec\\'ff\\}\\}";
    const QByteArray after = " \\'ea\\'ee\\'ed\\'e5\\'f6\\par}";
    RtfDocument doc = read(before + tag + after);
    ASSERT_EQ(doc.text(), u"\u0418\u043C\u044F: {{\u0418\u043C\u044F}} \u043A\u043E\u043D\u0435\u0446\r"_qs);
    fill(doc, u"{{\u0418\u043C\u044F}}"_qs, u"\u0410\u043D\u043D\u0430"_qs);
    EXPECT_EQ(doc.toRtf(), before + "{\\uc1 \\u1040?\\u1085?\\u1085?\\u1072?}" + after);
    expectRoundTrip(doc);
}

TEST(RtfEdit, FormatChangeWithoutReplacementKeepsTextFindable)
{
    RtfDocument doc = read(kHead + "\\'e9t\\'e9 \\{\\{A\\}\\}\\par}");
    FormatChange change;
    change.name = u"Georgia"_qs;   // another font: code-page text is written anew
    change.bold = true;
    doc.setFormat(0, 9, change);
    EXPECT_EQ(doc.find(u"{{A}}"_qs, 0, doc.length()), 4);
    EXPECT_EQ(doc.text(), u"\u00E9t\u00E9 {{A}}\r"_qs);
    expectRoundTrip(doc);
    EXPECT_TRUE(read(doc.toRtf()).formatAt(4).bold);
}

TEST(RtfEdit, InsertedTextIsNeverFound)
{
    RtfDocument doc = read(kHead + "\\{\\{A\\}\\} and \\{\\{A\\}\\}\\par}");
    // A merged fill whose value holds its own tag comes to an end.
    int replaced = 0;
    while (fill(doc, u"{{A}}"_qs, u"<{{A}}>"_qs) >= 0)
        ++replaced;
    EXPECT_EQ(replaced, 2);
    EXPECT_EQ(doc.text(), u"<{{A}}> and <{{A}}>\r"_qs);
    expectRoundTrip(doc);

    // Unmerged rows replace the occurrences in order.
    RtfDocument rows = read(kHead + "\\{\\{A\\}\\} and \\{\\{A\\}\\}\\par}");
    fill(rows, u"{{A}}"_qs, u"one"_qs);
    fill(rows, u"{{A}}"_qs, u"two"_qs);
    EXPECT_EQ(rows.text(), u"one and two\r"_qs);
}

TEST(RtfEdit, OverlappingTagsAndRepeatedEdits)
{
    RtfDocument doc = read(kHead + "\\{\\{\\{A\\}\\}\\} x\\par}");
    EXPECT_EQ(doc.find(u"{{{A}}"_qs, 0, doc.length()), 0);
    EXPECT_EQ(doc.find(u"{{A}}}"_qs, 0, doc.length()), 1);
    fill(doc, u"{{{A}}"_qs, u"1"_qs);
    EXPECT_EQ(doc.find(u"{{A}}}"_qs, 0, doc.length()), -1);   // its text is gone
    // Editing inserted text again, and inserting at the very end.
    doc.replace(0, 1, u"abc"_qs);
    doc.replace(1, 2, QString());
    doc.replace(doc.length(), doc.length(), u"END"_qs);
    EXPECT_EQ(doc.text(), u"ac} xEND\r"_qs);
    expectRoundTrip(doc);
}

TEST(RtfEdit, CloneIsIndependentAndSaveWritesTheFile)
{
    RtfDocument doc = read(kHead + "\\{\\{A\\}\\}\\par}");
    std::unique_ptr<StoryDocument> copy = doc.clone();
    fill(doc, u"{{A}}"_qs, u"x"_qs);
    EXPECT_EQ(copy->text(), u"{{A}}\r"_qs);
    EXPECT_EQ(copy->nativeSuffix(), u"rtf"_qs);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"out.rtf"_qs);
    doc.save(path);
    EXPECT_EQ(RtfDocument(path).text(), u"x\r"_qs);
    doc.saveAsRtf(path);
    EXPECT_EQ(RtfDocument(path).toRtf(), doc.toRtf());
}

} // namespace

TEST(RtfEdit, ValueBeforeADeletedParagraphMarkIsNotDeleted)
{
    // The tag's text ends where a tracked deletion holding a paragraph mark
    // begins, so the value goes right before that deleted mark.
    RtfDocument doc = read("{\\rtf1 Dear \\{\\{Name\\}\\}{\\deleted gone\\par}next\\par}");
    ASSERT_EQ(doc.text(), u"Dear {{Name}}\rnext\r"_qs);
    fill(doc, u"{{Name}}"_qs, u"Ann"_qs);
    EXPECT_EQ(doc.text(), u"Dear Ann\rnext\r"_qs);
    expectRoundTrip(doc);
}

// Runs as Word writes them: Tahoma for complex script, Arial for Latin and
// high-ANSI text, MS Mincho for double-byte text; and a right-to-left run
// (Word 2002's Hebrew) in Tahoma with Arial for its Latin text.
const QByteArray kFontTable =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 Arial;}{\\f1 Tahoma;}{\\f2 MS Mincho;}}";
const QByteArray kWordRun =
    kFontTable + "\\pard\\plain {\\rtlch\\fcs1 \\af1 \\ltrch\\fcs0 \\f0\\hich\\af0\\dbch\\af2\\loch\\f0 Dear ";
const QByteArray kRightToLeftRun =
    kFontTable + "\\pard\\rtlpar\\plain {\\ltrch\\fcs1 \\af0 \\rtlch\\fcs0 \\f1 Dear ";

TEST(RtfEdit, ValueFontGoesToTheSlotsItsCharactersNeed)
{
    const QByteArray latin = "\\f3";
    const QByteArray eastAsian = "\\hich\\af3\\dbch\\af3\\loch\\f3";
    const QByteArray complexScript = "\\rtlch\\fcs1\\af3\\ltrch\\fcs0\\f3";
    const QByteArray both = "\\rtlch\\fcs1\\af3\\ltrch\\fcs0\\hich\\af3\\dbch\\af3\\loch\\f3";
    // A right-to-left run shows all its text in its complex-script font.
    const QByteArray rtl = "\\ltrch\\af3\\rtlch\\f3";
    const QByteArray rtlEastAsian = "\\ltrch\\af3\\hich\\af3\\dbch\\af3\\loch\\af3\\rtlch\\f3";
    struct Case {
        const char *label;
        QString value;
        QByteArray words;
        QByteArray rtlWords;
    } cases[] = {
        {"Latin", u"Ann Smith"_qs, latin, rtl},
        {"Japanese", u"\u65E5\u672C\u8A9E\u30C6\u30AD\u30B9\u30C8"_qs, eastAsian, rtlEastAsian},
        {"Korean", u"\uD55C\uAD6D\uC5B4"_qs, eastAsian, rtlEastAsian},
        {"Arabic", u"\u0639\u0631\u0628\u064A"_qs, complexScript, rtl},
        {"Thai", u"\u0E20\u0E32\u0E29\u0E32\u0E44\u0E17\u0E22"_qs, complexScript, rtl},
        {"mixed", u"Ab \u65E5\u672C \u0639\u0631"_qs, both, rtlEastAsian},
        {"beyond the BMP", u"\U00020B9F"_qs, eastAsian, rtlEastAsian},
    };
    FormatChange change;
    change.name = u"NewFont"_qs;
    for (const Case &c : cases) {
        for (const bool rightToLeft : {false, true}) {
            SCOPED_TRACE(std::string(c.label) + (rightToLeft ? " right-to-left" : ""));
            RtfDocument doc = read((rightToLeft ? kRightToLeftRun : kWordRun)
                                   + "\\{\\{Name\\}\\} here}\\par}");
            fill(doc, u"{{Name}}"_qs, c.value, change);
            const QByteArray out = doc.toRtf();
            const QByteArray group = (c.value == u"Ann Smith"_qs ? "{" : "{\\uc1")
                                     + (rightToLeft ? c.rtlWords : c.words) + ' '
                                     + escapeRtfText(c.value) + '}';
            EXPECT_TRUE(out.contains("Dear " + group + " here}")) << out.constData();
            EXPECT_TRUE(out.contains("{\\f3\\fnil\\fcharset0 NewFont;}"));

            const RtfDocument again = read(out);
            EXPECT_EQ(again.text(), u"Dear "_qs + c.value + u" here\r"_qs);
            EXPECT_EQ(again.formatAt(5).name, u"NewFont"_qs);
            EXPECT_EQ(again.formatAt(0).name, rightToLeft ? u"Tahoma"_qs : u"Arial"_qs);
        }
    }

    // A font set on the template's own text, without a value, follows that
    // text's characters.
    RtfDocument own = read(kWordRun + "\\{\\{\\u26085?\\u26412?\\}\\} here}\\par}");
    own.setFormat(5, 11, change);
    EXPECT_TRUE(own.toRtf().contains(eastAsian + " \\{\\{\\u26085?\\u26412?\\}\\}}"))
        << own.toRtf().constData();
    expectRoundTrip(own);
}

TEST(RtfEdit, LatinValueFontIsTheFontWordAlone)
{
    const QByteArray before = kHead + "Dear ";
    const QByteArray after = ", welcome.\\par}";
    RtfDocument doc = read(before + "\\{\\{Name\\}\\}" + after);
    FormatChange change;
    change.name = u"Georgia"_qs;
    fill(doc, u"{{Name}}"_qs, u"Ann"_qs, change);
    QByteArray expected = before + "{\\f1 Ann}" + after;
    expected.insert(expected.indexOf("}}") + 1, "{\\f1\\fnil\\fcharset0 Georgia;}");
    EXPECT_EQ(doc.toRtf(), expected);
}
