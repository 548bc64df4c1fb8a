// Reading RTF: the main story's text and positions, effective formats, code
// pages, damaged input, and the other stories.

#include "common/qm_error.h"
#include "engine/word/rtf/rtf_content.h"
#include "engine/word/rtf/rtf_document.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// Every document is named test.rtf, so error tests can look for that name in the message.
RtfDocument read(const QByteArray &rtf)
{
    return RtfDocument(rtf, QStringLiteral("test.rtf"));
}

struct TextCase {
    const char *what;
    QByteArray rtf;
    QString text;
};

TEST(RtfReader, TextAndPositions)
{
    const TextCase cases[] = {
        {"paragraphs", "{\\rtf1\\ansi Hello\\par World\\par}", u"Hello\rWorld\r"_qs},
        {"special characters", "{\\rtf1 a\\tab b\\line c\\page d\\~e\\emdash f\\par}",
         u"a\tb\vc\fd\u00A0e\u2014f\r"_qs},
        {"escaped braces and backslash", "{\\rtf1 \\{\\{x\\}\\}\\\\\\par}", u"{{x}}\\\r"_qs},
        {"destinations that are not main text",
         "{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red255\\green0\\blue0;}"
         "{\\stylesheet{\\s0 Normal;}}{\\info{\\title T}}{\\header H\\par}{\\*\\unknown U}"
         "A{\\footnote F}{\\*\\bkmkstart b}B{\\listtext 1.\\tab}{\\*\\generator G;}C\\par}",
         u"ABC\r"_qs},
        {"control words of skipped destinations give no text",
         "{\\rtf1 {\\upr{A}x\\cell\\tab}{\\*\\x \\cell\\row\\par}y\\par}", u"y\r"_qs},
        {"field result but not instruction",
         "{\\rtf1 {\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt link}}\\par}", u"link\r"_qs},
        {"unicode escapes skip their fallback",
         "{\\rtf1 \\uc1\\u1055?\\u-3913 ?{\\uc2\\u8364 xx y}\\u1056\\'3fz\\par}",
         u"\u041F\uF0B7\u20AC y\u0420z\r"_qs},
        {"ansi code page 1251", "{\\rtf1\\ansi\\ansicpg1251 \\'cf\\'f0\\'e8\\par}",
         u"\u041F\u0440\u0438\r"_qs},
        {"font charset picks the code page",
         "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0 Times;}{\\f1\\fcharset204 Cyr;}}"
         "\\'e9{\\f1 \\'e9}\\'e9\\par}",
         u"\u00E9\u0439\u00E9\r"_qs},
        {"hebrew and thai charsets",
         "{\\rtf1{\\fonttbl{\\f0\\fcharset177 H;}{\\f1\\fcharset222 T;}}{\\f0 \\'e0}{\\f1 \\'a1}\\par}",
         u"\u05D0\u0E01\r"_qs},
        {"double-byte code page", "{\\rtf1\\ansi\\ansicpg932 \\'82\\'a0\\par}", u"\u3042\r"_qs},
        {"table cells and rows",
         "{\\rtf1 \\trowd\\cellx100\\cellx200 a\\cell b\\cell\\row after\\par}",
         u"a\r\u0007b\r\u0007\u0007after\r"_qs},
        {"picture is one character, its fallback none",
         "{\\rtf1 x{\\*\\shppict{\\pict\\pngblip 89504e}}{\\nonshppict{\\pict\\wmetafile8 01}}y"
         "{\\pict\\bin3 {}\\}z\\par}",
         u"x\u0001y\u0001z\r"_qs},
        {"a picture that is no group of its own is nothing",
         "{\\rtf1 {x\\*\\shppict{\\pict 01}}{y\\pict 01}z\\par}", u"xyz\r"_qs},
        {"final paragraph mark added", "{\\rtf1 abc}", u"abc\r"_qs},
        {"Unicode half of upr", "{\\rtf1 {\\upr{A?}{\\*\\ud{A\\u1055?}}}\\par}", u"A\u041F\r"_qs},
        {"line ends in the file are not text, backslash-newline is a paragraph",
         "{\\rtf1 a\r\nb\\\nc}", u"ab\rc\r"_qs},
        {"text after the document is ignored", "{\\rtf1 a\\par}junk}{more}", u"a\r"_qs},
        {"tracked deletions are not text, their paragraph marks are",
         "{\\rtf1 a{\\deleted b\\tab\\par c{\\pict 01}}d\\deleted x\\deleted0 e{\\deleted\\u1055?}f\\par}",
         u"a\rdef\r"_qs},
    };
    for (const TextCase &c : cases) {
        SCOPED_TRACE(c.what);
        RtfDocument doc = read(c.rtf);
        EXPECT_EQ(doc.text(), c.text);
        EXPECT_EQ(doc.length(), c.text.size());
        // Reading alone never alters what is written back.
        EXPECT_EQ(doc.toRtf(), c.rtf);   // unedited: the very same bytes
    }
}

TEST(RtfReader, FindGivesTextPositions)
{
    RtfDocument doc = read("{\\rtf1 \\u1055?{\\b \\{\\{A\\}\\}}\\tab x\\{\\{A\\}\\}\\par}");
    ASSERT_EQ(doc.text(), u"\u041F{{A}}\tx{{A}}\r"_qs);
    EXPECT_EQ(doc.find(u"{{A}}"_qs, 0, doc.length()), 1);
    EXPECT_EQ(doc.find(u"{{A}}"_qs, 2, doc.length()), 8);
    // The match at 8 covers positions 8 to 12, so its end 13 passes the limit 12.
    EXPECT_EQ(doc.find(u"{{A}}"_qs, 2, 12), -1);   // must end before `to`
    // A match may run across the end of the bold group and the \tab.
    EXPECT_EQ(doc.find(u"}}\tx"_qs, 0, doc.length()), 4);
}

TEST(RtfReader, EffectiveFormats)
{
    const QByteArray rtf =
        "{\\rtf1\\ansi\\deff1{\\fonttbl{\\f0\\froman Times New Roman;}{\\f1\\fswiss Arial;}}"
        "{\\colortbl;\\red255\\green0\\blue0;\\red255\\green255\\blue0;}"
        "{\\stylesheet{\\s0\\fs20 Normal;}{\\s1\\sbasedon0\\b\\fs32 Heading;}"
        "{\\*\\cs5\\additive\\i\\cf1 Emph;}}"
        "p{\\b B}{\\i I}{\\ul U}{\\uldb D}{\\ul\\ulnone N}{\\ul\\ul0 O}{\\strike S}{\\cf1 R}"
        "{\\highlight2 H}{\\f0 T}{\\fs21 Z}{\\b\\b0 K}\\par"
        "\\pard\\s1 h{\\cs5 e}{\\plain P}\\par}";
    RtfDocument doc = read(rtf);
    const QString text = doc.text();
    ASSERT_EQ(text, u"pBIUDNOSRHTZK\rheP\r"_qs);
    // Each letter appears once in the text, so indexOf lands on its own run.
    auto at = [&](QChar c) { return doc.formatAt(int(text.indexOf(c))); };

    const CharFormat plain = at(u'p');
    EXPECT_EQ(plain.name, u"Arial"_qs);   // \deff
    // Text outside any \s and \fs reads at 24 half-points, not the Normal style's 20.
    EXPECT_EQ(plain.halfPoints, 24);
    EXPECT_EQ(plain.color, kAutoColor);
    EXPECT_FALSE(plain.bold || plain.italic || plain.underline || plain.strike);
    EXPECT_EQ(plain.highlightIndex, 0);

    EXPECT_TRUE(at(u'B').bold);
    EXPECT_TRUE(at(u'I').italic);
    EXPECT_TRUE(at(u'U').underline);
    EXPECT_TRUE(at(u'D').underline);
    EXPECT_FALSE(at(u'N').underline);
    EXPECT_FALSE(at(u'O').underline);
    EXPECT_TRUE(at(u'S').strike);
    // Colortbl entry 1, red255 green0 blue0, reads with red in the lowest byte.
    EXPECT_EQ(at(u'R').color, 0x0000FFu);
    // \highlight2 names colortbl entry 2, which is expected as highlight index 7.
    EXPECT_EQ(at(u'H').highlightIndex, 7);
    EXPECT_EQ(at(u'T').name, u"Times New Roman"_qs);
    EXPECT_EQ(at(u'Z').halfPoints, 21);
    EXPECT_FALSE(at(u'K').bold);
    EXPECT_EQ(at(u'K'), plain);

    const CharFormat heading = at(u'h');
    EXPECT_TRUE(heading.bold);
    EXPECT_EQ(heading.halfPoints, 32);   // its own size over the one it is based on
    const CharFormat emph = at(u'e');
    // The additive character style adds its italic and colour on top of the paragraph style's
    // bold.
    EXPECT_TRUE(emph.bold && emph.italic);
    EXPECT_EQ(emph.color, 0x0000FFu);
    // \plain drops the paragraph style's bold too, leaving exactly the format of unstyled text.
    EXPECT_EQ(at(u'P'), plain);
}

TEST(RtfReader, FontNamesDecodedThroughTheirCharset)
{
    // The name's bytes decode through the code page of \fcharset204, not \ansicpg1252, and the
    // panose and falt groups add nothing to the name.
    RtfDocument doc = read("{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\fcharset204 \\'c0\\'f0\\'e8"
                           "\\'e0\\'eb{\\*\\panose 020b0604020202020204}{\\*\\falt X};}}\\f0 a\\par}");
    EXPECT_EQ(doc.formatAt(0).name, u"\u0410\u0440\u0438\u0430\u043B"_qs);
}

struct BadCase {
    const char *what;
    QByteArray rtf;
    QString text;   // empty: any text, as long as it ends with the final mark
};

// Each damaged input must read without error, write back its own bytes, take edits at its start
// and end and a new font, and re-read to the same text.
TEST(RtfReader, DamagedInputReadsSoundly)
{
    // Expected: a huge \bin swallows the rest of the file, a negative one takes no bytes, a
    // malformed hex escape keeps its letters, a lead byte without trail gives U+FFFD, and a
    // destination opened at the document's level drops everything after it.
    const BadCase cases[] = {
        {"truncated inside groups", "{\\rtf1 {{{\\b a", u"a\r"_qs},
        {"extra closing braces", "{\\rtf1 a}}}} b", u"a\r"_qs},
        {"nested 100,000 groups deep",
         "{\\rtf1 " + QByteArray(100000, '{') + "x" + QByteArray(100000, '}') + "}", u"x\r"_qs},
        {"100,000 groups never closed", "{\\rtf1 " + QByteArray(100000, '{') + "x", u"x\r"_qs},
        {"huge \\bin", "{\\rtf1 a\\bin99999999999 xyz}", u"a\r"_qs},
        {"negative \\bin", "{\\rtf1 a\\bin-5 b\\par}", u"ab\r"_qs},
        {"unknown code page reads as 1252", "{\\rtf1\\ansi\\ansicpg99999 \\'e9\\par}",
         u"\u00E9\r"_qs},
        {"truncated hex escape", "{\\rtf1 a\\'", u"a\r"_qs},
        {"malformed hex escape", "{\\rtf1 a\\'zz\\par}", u"azz\r"_qs},
        {"truncated control word", "{\\rtf1 a\\u", u"a\r"_qs},
        {"lone backslash at the end", "{\\rtf1 a\\", u"a\r"_qs},
        {"huge parameters", "{\\rtf1 \\fs99999999999999999\\cf-7\\f-3\\uc99999999 \\u65 abc\\par}",
         u"A\r"_qs},
        {"lead byte without trail", "{\\rtf1\\ansicpg936 a\\'81}", u"a\uFFFD\r"_qs},
        {"style based on itself", "{\\rtf1{\\stylesheet{\\s1\\sbasedon1\\b S;}}\\s1 x\\par}",
         u"x\r"_qs},
        {"destination opened in the document's own group", "{\\rtf1 a\\par b\\upr{c}d}",
         u"a\rb\r"_qs},
        {"binary zeros", QByteArray("{\\rtf1 a\0b\\par}", 15), u"ab\r"_qs},
    };
    for (const BadCase &c : cases) {
        SCOPED_TRACE(c.what);
        RtfDocument doc = read(c.rtf);
        EXPECT_EQ(doc.text(), c.text);
        EXPECT_EQ(doc.toRtf(), c.rtf);
        // Replaces the first character, which in every case is the first letter of the text.
        doc.replace(0, 1, u"\u0416"_qs);
        doc.replace(doc.length(), doc.length(), u"end"_qs);   // at the end of a cut file
        FormatChange font;
        font.name = u"Other"_qs;   // a new font: the font table grows too
        // Sets a name absent from the font table on the three characters before the last, so
        // writing must add a font entry.
        doc.setFormat(doc.length() - 4, doc.length() - 1, font);
        if (!c.rtf.contains("\\bin"))   // \bin past the end swallows what follows
            EXPECT_EQ(read(doc.toRtf()).text(), doc.text());
    }
}

TEST(RtfReader, NotRtfIsAnErrorNamingTheFile)
{
    // Empty data, plain text, a cut-off RTF header and a zip signature must each raise QmError
    // naming the file.
    for (const QByteArray &data : {QByteArray(), QByteArray("hello"), QByteArray("{\\rt"),
                                   QByteArray("PK\x03\x04")}) {
        try {
            read(data);
            ADD_FAILURE() << "no error for " << data.constData();
        } catch (const QmError &e) {
            EXPECT_TRUE(e.message().contains(u"test.rtf"_qs)) << e.what();
        }
    }
    // A path that cannot be opened raises QmError as well.
    EXPECT_THROW(RtfDocument(u"/nonexistent/x.rtf"_qs), QmError);
}

// The stories after the main one, as "name: text", in the order they are filled.
QStringList otherStories(RtfDocument &doc)
{
    QStringList out;
    // Story 0 is the main text, so the list starts at 1.
    for (int i = 1; i < doc.storyCount(); ++i)
        out << doc.storyKind(i).DisplayText() + u": "_qs + doc.story(i).text();
    return out;
}

TEST(RtfReader, StoriesBesidesTheMainOne)
{
    // Cases cover ordering: first-page before default headers, headers and footers numbered by
    // section, \ftnalt notes as endnotes, all footnotes in one story each ending in a paragraph
    // mark, notes cut short or nested left out, and main-text boxes numbered before header boxes.
    const struct {
        const char *what;
        QByteArray rtf;
        QStringList stories;
    } cases[] = {
        {"none inside skipped destinations",
         "{\\rtf1{\\info{\\header H}}{\\*\\x{\\footnote F}{\\shptxt T}}A\\par}", {}},
        {"first page before the default; a header without a mark gets one",
         "{\\rtf1\\titlepg{\\header H\\par}{\\headerf F}A\\par}",
         {u"Header 1 (first page): F\r"_qs, u"Header 1: H\r"_qs}},
        {"headers and footers of the second section after \\sect",
         "{\\rtf1{\\footer F1}A\\sect\\sectd{\\footerl E}{\\footerr O}B\\par}",
         {u"Footer 1: F1\r"_qs, u"Footer 2 (odd pages): O\r"_qs, u"Footer 2 (even pages): E\r"_qs}},
        {"notes one after the other, endnotes apart",
         "{\\rtf1 A{\\footnote one}B{\\footnote\\ftnalt end\\par}{\\footnote {\\b two}\\par}\\par}",
         {u"Footnotes: one\rtwo\r"_qs, u"Endnotes: end\r"_qs}},
        {"a note or header cut short by the end of the file is left out",
         "{\\rtf1 A{\\footnote one}B{\\footnote two{\\header H", {u"Footnotes: one\r"_qs}},
        {"a note or header inside another story is passed over",
         "{\\rtf1{\\header H{\\footnote in header}I\\par}A{\\footnote one{\\footnote inner}two}\\par}",
         {u"Header 1: HI\r"_qs, u"Footnotes: onetwo\r"_qs}},
        {"text boxes of the main text before those of a header",
         "{\\rtf1{\\header H{\\shp{\\*\\shpinst{\\shptxt in header\\par}}}\\par}"
         "A{\\shp{\\*\\shpinst{\\sp{\\sn t}{\\sv 1}}{\\shptxt in text}}{\\shprslt{\\pict 00}}}\\par}",
         {u"Header 1: H\r"_qs, u"Text box 1: in text\r"_qs, u"Text box 2: in header\r"_qs}},
    };
    for (const auto &c : cases) {
        RtfDocument doc = read(c.rtf);
        EXPECT_EQ(otherStories(doc), c.stories) << c.what;
    }
    // No match runs from one note into the next.
    RtfDocument notes = read("{\\rtf1 A{\\footnote one}{\\footnote two}\\par}");
    // Both footnotes share story 1, yet find must not match across the boundary between them; the
    // notes' text also stays out of the main text.
    EXPECT_EQ(notes.story(1).find(u"one\rtwo"_qs, 0, notes.story(1).length()), -1);
    EXPECT_EQ(notes.text(), u"A\r"_qs);
}

TEST(RtfReader, GroupsNestedPastTheLimitAreAnErrorNamingTheFile)
{
    // The document's own group counts as the first level.
    EXPECT_NO_THROW(read("{\\rtf1 " + QByteArray(kMaxRtfGroupDepth - 1, '{') + "x\\par}"));
    try {
        // One brace more passes the limit and must raise QmError naming the file.
        read("{\\rtf1 " + QByteArray(kMaxRtfGroupDepth, '{') + "x\\par}");
        ADD_FAILURE() << "no error";
    } catch (const QmError &e) {
        EXPECT_TRUE(e.message().contains(u"test.rtf nests its groups more than"_qs)) << e.what();
    }
}

} // namespace
