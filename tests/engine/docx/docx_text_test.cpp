// The main story's text as the engine reads it from word/document.xml, and
// the agreement of text and positions.

#include "docx_test_support.h"

namespace {

// One table-driven case: a label for the failure trace, the body XML placed into a fixture, and
// the text the engine should read from it.
struct TextCase {
    const char *what;
    const char *body;
    // Written with escapes so that it can be compared with visible() applied to the document's
    // text.
    const char *expected;  // visible() form
};

// These cases define the control characters: \r ends a paragraph, \a ends a cell or a row, \t is a
// tab, \v a line break or carriage return, \f a page break, \x0e a column break, \x1e and \x1f the
// no-break and soft hyphens, \x01 a drawing and \x02 a footnote reference. Deleted text,
// moved-from text, field codes, comment anchors, bookmarks, proofing marks and math give no
// characters. A table reads cell "a\rb\r" as "a\rb\r\a", an empty cell as "\r\a", and each row
// adds a further \a. In the nested field case, the IF field's code holds the PAGE field, so its
// result "9" is dropped. The fields X and Y never end, but their results B and C are kept.
const TextCase kTextCases[] = {
    {"plain paragraphs", "<w:p><w:r><w:t>One</w:t></w:r></w:p><w:p><w:r><w:t>Two</w:t></w:r></w:p>",
     "One\\rTwo\\r"},
    {"empty body gets its paragraph", "", "\\r"},
    {"tab, line break, page break, column break",
     R"(<w:p><w:r><w:t>a</w:t><w:tab/><w:t>b</w:t><w:br/><w:t>c</w:t><w:br w:type="page"/><w:br w:type="column"/><w:cr/></w:r></w:p>)",
     "a\\tb\\vc\\f\\x0e\\v\\r"},
    {"blanks kept", R"(<w:p><w:r><w:t xml:space="preserve">  two  </w:t></w:r></w:p>)", "  two  \\r"},
    {"hyphens and symbol",
     R"(<w:p><w:r><w:t>a</w:t><w:noBreakHyphen/><w:softHyphen/><w:sym w:font="Wingdings" w:char="F0E0"/></w:r></w:p>)",
     "a\\x1e\\x1f\xEF\x83\xA0\\r"},
    {"deleted revision and inserted revision",
     R"(<w:p><w:r><w:t>{{Na</w:t></w:r><w:del w:id="1" w:author="x"><w:r><w:delText>old</w:delText></w:r></w:del>)"
     R"(<w:ins w:id="2" w:author="x"><w:r><w:t>me}}</w:t></w:r></w:ins></w:p>)",
     "{{Name}}\\r"},
    {"moved text counts once",
     R"(<w:p><w:moveFrom w:id="1" w:author="x"><w:r><w:t>gone</w:t></w:r></w:moveFrom><w:moveTo w:id="2" w:author="x"><w:r><w:t>here</w:t></w:r></w:moveTo></w:p>)",
     "here\\r"},
    {"field code is no text, its result is",
     R"(<w:p><w:r><w:fldChar w:fldCharType="begin"/></w:r><w:r><w:instrText xml:space="preserve"> DATE </w:instrText></w:r>)"
     R"(<w:r><w:fldChar w:fldCharType="separate"/></w:r><w:r><w:t>1 May</w:t></w:r><w:r><w:fldChar w:fldCharType="end"/></w:r>)"
     R"(<w:fldSimple w:instr=" PAGE "><w:r><w:t>3</w:t></w:r></w:fldSimple></w:p>)",
     "1 May3\\r"},
    {"a field nested in another's code is code; fields that never end keep their results",
     R"(<w:p><w:r><w:fldChar w:fldCharType="begin"/><w:instrText>IF </w:instrText></w:r>)"
     R"(<w:r><w:fldChar w:fldCharType="begin"/><w:instrText>PAGE</w:instrText><w:fldChar w:fldCharType="separate"/><w:t>9</w:t><w:fldChar w:fldCharType="end"/></w:r>)"
     R"(<w:r><w:fldChar w:fldCharType="separate"/><w:t>A</w:t></w:r>)"
     R"(<w:r><w:fldChar w:fldCharType="begin"/><w:instrText>X</w:instrText><w:fldChar w:fldCharType="separate"/><w:t>B</w:t></w:r></w:p>)"
     R"(<w:p><w:r><w:fldChar w:fldCharType="begin"/><w:instrText>Y</w:instrText><w:fldChar w:fldCharType="separate"/><w:t>C</w:t></w:r></w:p>)",
     "AB\\rC\\r"},
    {"hyperlink, smart tag, run-level content control, proofing marks",
     R"(<w:p><w:hyperlink r:id="rId9"><w:r><w:t>{{Li</w:t></w:r></w:hyperlink><w:proofErr w:type="spellStart"/>)"
     R"(<w:smartTag w:uri="u" w:element="e"><w:r><w:t>nk</w:t></w:r></w:smartTag><w:proofErr w:type="spellEnd"/>)"
     R"(<w:sdt><w:sdtPr><w:placeholder><w:docPart w:val="x"/></w:placeholder></w:sdtPr><w:sdtContent><w:r><w:t>}}</w:t></w:r></w:sdtContent></w:sdt>)"
     R"(<w:bookmarkStart w:id="0" w:name="b"/><w:bookmarkEnd w:id="0"/></w:p>)",
     "{{Link}}\\r"},
    {"block content control",
     R"(<w:sdt><w:sdtContent><w:p><w:r><w:t>in</w:t></w:r></w:p></w:sdtContent></w:sdt><w:p/>)", "in\\r\\r"},
    {"table: cell ends after the cell's last mark, row ends",
     R"(<w:tbl><w:tblGrid><w:gridCol w:w="2000"/><w:gridCol w:w="2000"/></w:tblGrid>)"
     R"(<w:tr><w:tc><w:p><w:r><w:t>a</w:t></w:r></w:p><w:p><w:r><w:t>b</w:t></w:r></w:p></w:tc><w:tc><w:p/></w:tc></w:tr>)"
     R"(<w:tr><w:tc><w:p><w:r><w:t>c</w:t></w:r></w:p></w:tc><w:tc><w:p><w:r><w:t>d</w:t></w:r></w:p></w:tc></w:tr></w:tbl><w:p/>)",
     "a\\rb\\r\\a\\r\\a\\ac\\r\\ad\\r\\a\\a\\r"},
    {"nested table",
     R"(<w:tbl><w:tr><w:tc><w:tbl><w:tr><w:tc><w:p><w:r><w:t>in</w:t></w:r></w:p></w:tc></w:tr></w:tbl><w:p/></w:tc></w:tr></w:tbl><w:p/>)",
     "in\\r\\a\\a\\r\\a\\a\\r"},
    {"inline picture is one object, its text box is another story",
     R"(<w:p><w:r><w:t>x</w:t></w:r><w:r><w:drawing><wp:inline><wp:extent cx="1" cy="1"/></wp:inline></w:drawing></w:r>)"
     R"(<w:r><mc:AlternateContent><mc:Choice Requires="wps"><w:drawing><wp:anchor><a:graphic><a:graphicData><wps:wsp><wps:txbx>)"
     R"(<w:txbxContent><w:p><w:r><w:t>box</w:t></w:r></w:p></w:txbxContent></wps:txbx></wps:wsp></a:graphicData></a:graphic></wp:anchor></w:drawing></mc:Choice>)"
     R"(<mc:Fallback><w:pict><v:shape><v:textbox><w:txbxContent><w:p><w:r><w:t>box</w:t></w:r></w:p></w:txbxContent></v:textbox></v:shape></w:pict></mc:Fallback></mc:AlternateContent></w:r></w:p>)",
     "x\\x01\\x01\\r"},
    {"paragraph-level alternate content: the choice only",
     R"(<w:p><mc:AlternateContent><mc:Choice Requires="w14"><w:r><w:t>new</w:t></w:r></mc:Choice><mc:Fallback><w:r><w:t>old</w:t></w:r></mc:Fallback></mc:AlternateContent></w:p>)",
     "new\\r"},
    {"footnote reference, comment anchors, math",
     R"(<w:p><w:r><w:t>a</w:t></w:r><w:commentRangeStart w:id="1"/><w:r><w:footnoteReference w:id="1"/></w:r><w:commentRangeEnd w:id="1"/>)"
     R"(<w:r><w:commentReference w:id="1"/></w:r><m:oMath><m:r><m:t>x</m:t></m:r></m:oMath></w:p>)",
     "a\\x02\\r"},
    {"Cyrillic, Greek, CJK and a surrogate pair",
     "<w:p><w:r><w:t>{{Имя}} {{Όνομα}} {{名前}} \xF0\x9F\x98\x80</w:t></w:r></w:p>",
     "{{Имя}} {{Όνομα}} {{名前}} \xF0\x9F\x98\x80\\r"},
};

// Fixture subclass, so the tests below share DocxTest's temporary folder and helpers.
class DocxText : public DocxTest {};

TEST_F(DocxText, ReadsTheMainStory)
{
    // Each case opens a fresh document. SCOPED_TRACE labels any failure with the case's
    // description.
    for (const TextCase &c : kTextCases) {
        SCOPED_TRACE(c.what);
        const auto doc = openBody(QString::fromUtf8(c.body));
        EXPECT_EQ(visible(doc->text()), QString::fromUtf8(c.expected));
        // The reported length must agree with the size of the text in UTF-16 units, so a surrogate
        // pair counts as two.
        EXPECT_EQ(doc->length(), doc->text().size());
        // Also checks that a clone, built from the XML as it stands, reads back the same text.
        expectConsistent(*doc);
    }
}

// Every position maps to a character of the text: formatting a position
// shows up exactly there.
TEST_F(DocxText, PositionsAgreeWithText)
{
    // Mixes a tab, a bold Cyrillic run, a one-cell table and a surrogate pair, so that positions
    // cross every kind of mapping between XML and text.
    const auto doc = openBody(QString::fromUtf8(
        R"(<w:p><w:r><w:t>ab</w:t><w:tab/><w:t>c</w:t></w:r><w:r><w:rPr><w:b/></w:rPr><w:t>Дж</w:t></w:r></w:p>)"
        R"(<w:tbl><w:tr><w:tc><w:p><w:r><w:t>x</w:t></w:r></w:p></w:tc></w:tr></w:tbl>)"
        "<w:p><w:r><w:t>\xF0\x9F\x98\x80z</w:t></w:r></w:p>"));
    const QString text = doc->text();
    // Every remaining position is formatted alone. Cell and row ends and the second half of a
    // surrogate pair are skipped as starting points, and a pair is formatted from its high
    // surrogate.
    for (int pos = 0; pos < text.size(); ++pos) {
        if (text[pos] == u'\a' || text[pos].isLowSurrogate())
            continue;
        SCOPED_TRACE(pos);
        // A fresh clone for each position keeps the formatting of earlier positions out of this
        // check.
        const auto copy = doc->clone();
        FormatChange red;
        red.color = 0x0000FF;
        copy->setFormat(pos, pos + 1, red);
        // Formatting must never change the text, for example by splitting runs in a way that adds
        // or loses characters.
        EXPECT_EQ(copy->text(), text);
        for (int other = 0; other < text.size(); ++other) {
            // Paragraph marks and cell ends are left out of the colour check. Every other
            // character must be coloured exactly when it lies inside the formatted range.
            if (text[other] == u'\a' || text[other] == u'\r')
                continue;
            // For a high surrogate, the range pos..pos+1 covers only that unit, yet both halves of
            // the pair are expected to take the colour.
            const bool inside = other == pos || (text[pos].isHighSurrogate() && other == pos + 1);
            EXPECT_EQ(copy->formatAt(other).color == 0x0000FFu, inside) << other;
        }
        expectConsistent(static_cast<const DocxDocument &>(*copy));
    }
}

// The tag is split over runs with differing rsid attributes, a bold run, proofing marks, a deleted
// run and an inserted run. Only the live text "}" + "}," closes it.
TEST_F(DocxText, FindsTagsSplitOverRuns)
{
    const auto doc = openBody(QString::fromUtf8(
        R"(<w:p w:rsidR="00A1"><w:r w:rsidR="00B2"><w:t>Dear {{</w:t></w:r><w:proofErr w:type="spellStart"/>)"
        R"(<w:r w:rsidR="00C3"><w:rPr><w:b/></w:rPr><w:t>Cus</w:t></w:r><w:r w:rsidR="00C4"><w:t>tomer</w:t></w:r>)"
        R"(<w:proofErr w:type="spellEnd"/><w:del w:id="1" w:author="x"><w:r><w:delText>}}x</w:delText></w:r></w:del>)"
        R"(<w:ins w:id="2" w:author="x"><w:r><w:t>}</w:t></w:r></w:ins><w:r><w:t>},</w:t></w:r></w:p>)"
        R"(<w:tbl><w:tr><w:tc><w:p><w:hyperlink r:id="rId5"><w:r><w:t>{{Cell}}</w:t></w:r></w:hyperlink></w:p></w:tc></w:tr></w:tbl><w:p/>)"));
    // The deleted "}}x" does not appear. "Dear " is 5 units long, so the tag spans 5..16, the
    // comma is at 17, \r at 18 and "{{Cell}}" starts at 19.
    EXPECT_EQ(visible(doc->text()), QStringLiteral("Dear {{Customer}},\\r{{Cell}}\\r\\a\\a\\r"));
    EXPECT_EQ(doc->find(QStringLiteral("{{Customer}}"), 0, doc->length()), 5);
    EXPECT_EQ(doc->find(QStringLiteral("{{Cell}}"), 0, doc->length()), 19);
    // A match must start at or after `from`. Starting the search at 6 skips the only occurrence,
    // which starts at 5.
    EXPECT_EQ(doc->find(QStringLiteral("{{Customer}}"), 6, doc->length()), -1);
    // A match must also end by `to`. The tag ends at 17 (exclusive), so a search up to 16 misses
    // it and a search up to 17 finds it.
    EXPECT_EQ(doc->find(QStringLiteral("{{Customer}}"), 0, 16), -1);
    EXPECT_EQ(doc->find(QStringLiteral("{{Customer}}"), 0, 17), 5);
}

// The table holds "{{A" and "}}" in neighbouring cells, followed by the same pieces in two
// paragraphs.
TEST_F(DocxText, FindNeverCrossesACellEnd)
{
    const auto doc = openBody(
        R"(<w:tbl><w:tr><w:tc><w:p><w:r><w:t>{{A</w:t></w:r></w:p></w:tc><w:tc><w:p><w:r><w:t>}}</w:t></w:r></w:p></w:tc></w:tr></w:tbl>)"
        R"(<w:p><w:r><w:t>{{A</w:t></w:r></w:p><w:p><w:r><w:t>}}</w:t></w:r></w:p>)");
    const QString text = doc->text();
    // The table's text does contain "{{A\r\a}}" literally, from cell one's "{{A\r\a" and cell
    // two's "}}". Find still refuses it because the match would cross a cell end.
    EXPECT_EQ(doc->find(QStringLiteral("{{A\r\a}}"), 0, doc->length()), -1);
    // A paragraph mark may be crossed.
    EXPECT_EQ(doc->find(QStringLiteral("{{A\r}}"), 0, doc->length()), text.indexOf(QStringLiteral("{{A\r}}")));
}

// 300 content controls nested around a single paragraph must make opening fail with a QmError
// whose message says "nested too deeply".
TEST_F(DocxText, RejectsElementsNestedTooDeeply)
{
    QString body;
    for (int i = 0; i < 300; ++i)
        body += QStringLiteral("<w:sdt><w:sdtContent>");
    body += fixtures::para(QStringLiteral("deep"));
    for (int i = 0; i < 300; ++i)
        body += QStringLiteral("</w:sdtContent></w:sdt>");
    // If opening returns at all, the test fails. Only the expected error counts as a pass.
    try {
        openBody(body);
        FAIL() << "no error";
    } catch (const QmError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("nested too deeply"))) << e.message().toStdString();
    }
}

} // namespace
