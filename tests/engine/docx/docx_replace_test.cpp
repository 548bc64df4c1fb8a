// Replacing text in the main story: values with breaks and odd characters,
// the format of the new run, joined paragraphs, and searches that never see
// inserted text.

#include "docx_test_support.h"

#include <QRandomGenerator>

namespace {

class DocxReplace : public DocxTest {
protected:
    QString xml(const DocxDocument &doc) const
    {
        return QString::fromUtf8(doc.documentXml()).replace(QStringLiteral(" />"), QStringLiteral("/>"));
    }

    // Replaces the first occurrence of `tag` found from the start, as the
    // fill loop does; false when there is none.
    static bool fill(DocxDocument &doc, const QString &tag, const QString &value)
    {
        const int at = doc.find(tag, 0, doc.length());
        if (at < 0)
            return false;
        doc.replace(at, at + int(tag.size()), value);
        return true;
    }
};

TEST_F(DocxReplace, WritesBreaksTabsBlanksAndDropsWhatXmlCannotHold)
{
    struct Case {
        const char *what;
        QString value;
        QString text;      // expected story text of the paragraph
        QString content;   // expected content of the new run after its rPr
    };
    const QList<Case> cases = {
        {"line ends become line breaks", QStringLiteral("a\r\nb\rc\nd"), QStringLiteral("a\vb\vc\vd"),
         QStringLiteral("<w:t>a</w:t><w:br/><w:t>b</w:t><w:br/><w:t>c</w:t><w:br/><w:t>d</w:t>")},
        {"form feed becomes a page break", QStringLiteral("a\fb"), QStringLiteral("a\fb"),
         QStringLiteral(R"(<w:t>a</w:t><w:br w:type="page"/><w:t>b</w:t>)")},
        {"tabs and blanks kept", QStringLiteral("  x\ty  "), QStringLiteral("  x\ty  "),
         QStringLiteral(R"(<w:t xml:space="preserve">  x</w:t><w:tab/><w:t xml:space="preserve">y  </w:t>)")},
        {"control characters and non-characters dropped",
         QStringLiteral("a") + QChar(1) + QChar(0xFFFF) + QChar(0x1B) + QStringLiteral("b"), QStringLiteral("ab"),
         QStringLiteral("<w:t>ab</w:t>")},
        {"unpaired surrogates dropped, pairs kept",
         QString(QChar(0xD800)) + QStringLiteral("a") + QChar(0xDC00) + QString::fromUtf8("\xF0\x9F\x98\x80"),
         QStringLiteral("a") + QString::fromUtf8("\xF0\x9F\x98\x80"),
         QStringLiteral("<w:t>a") + QString::fromUtf8("\xF0\x9F\x98\x80") + QStringLiteral("</w:t>")},
        {"Cyrillic, Greek and CJK", QString::fromUtf8("Иван Ωμέγα 東京"), QString::fromUtf8("Иван Ωμέγα 東京"),
         QString::fromUtf8("<w:t>Иван Ωμέγα 東京</w:t>")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const auto doc = openBody(QStringLiteral(R"(<w:p><w:r><w:rPr><w:i/></w:rPr><w:t>[{{T}}]</w:t></w:r></w:p>)"));
        ASSERT_TRUE(fill(*doc, QStringLiteral("{{T}}"), c.value));
        EXPECT_EQ(doc->text(), QStringLiteral("[") + c.text + QStringLiteral("]\r"));
        EXPECT_TRUE(xml(*doc).contains(QStringLiteral("<w:r><w:rPr><w:i/></w:rPr>") + c.content + QStringLiteral("</w:r>")))
            << xml(*doc).toStdString();
        EXPECT_TRUE(doc->formatAt(1).italic);
        expectConsistent(*doc);
        doc->save(file(QStringLiteral("out.docx")));
        EXPECT_EQ(DocxDocument::open(file(QStringLiteral("out.docx")))->text(), doc->text());
    }
}

TEST_F(DocxReplace, ValueTakesTheFormatSetOnTheTagAcrossItsRuns)
{
    const auto doc = openBody(QStringLiteral(
        R"(<w:p><w:r><w:rPr><w:b/></w:rPr><w:t xml:space="preserve">Bold {{</w:t></w:r><w:proofErr w:type="spellStart"/>)"
        R"(<w:r><w:rPr><w:b/><w:i/></w:rPr><w:t>Na</w:t></w:r><w:ins w:id="1" w:author="x"><w:r><w:t>me}}</w:t></w:r></w:ins>)"
        R"(<w:r><w:rPr><w:b/></w:rPr><w:t xml:space="preserve"> end</w:t></w:r></w:p>)"));
    const QString tag = QStringLiteral("{{Name}}");
    const int at = doc->find(tag, 0, doc->length());
    ASSERT_EQ(at, 5);
    FormatChange f;
    f.bold = false;
    f.color = 0x0000FF;
    f.halfPoints = 21;
    doc->setFormat(at, at + 8, f);
    doc->replace(at, at + 8, QStringLiteral("Ann"));
    EXPECT_EQ(doc->text(), QStringLiteral("Bold Ann end\r"));
    for (int pos = 5; pos < 8; ++pos) {
        const CharFormat c = doc->formatAt(pos);
        EXPECT_FALSE(c.bold);
        EXPECT_FALSE(c.italic);
        EXPECT_EQ(c.color, 0x0000FFu);
        EXPECT_EQ(c.halfPoints, 21);
    }
    EXPECT_TRUE(doc->formatAt(4).bold);
    EXPECT_TRUE(doc->formatAt(8).bold);
    // The emptied runs are gone; the wrapper of the inserted revision stays.
    EXPECT_EQ(xml(*doc).count(QStringLiteral("<w:r>")), 3) << xml(*doc).toStdString();
    expectConsistent(*doc);
}

TEST_F(DocxReplace, TagInsideHyperlinkStaysInside)
{
    const auto doc = openBody(QStringLiteral(
        R"(<w:p><w:hyperlink r:id="rId7"><w:r><w:rPr><w:rStyle w:val="Hyperlink"/></w:rPr><w:t>{{Url}}</w:t></w:r></w:hyperlink></w:p>)"));
    ASSERT_TRUE(fill(*doc, QStringLiteral("{{Url}}"), QStringLiteral("example.org")));
    EXPECT_TRUE(xml(*doc).contains(QStringLiteral(
        R"(<w:hyperlink r:id="rId7"><w:r><w:rPr><w:rStyle w:val="Hyperlink"/></w:rPr><w:t>example.org</w:t></w:r></w:hyperlink>)")));
}

TEST_F(DocxReplace, InsertedTextIsNeverFoundAgain)
{
    // A value holding a later tag stays as typed; the real tag is replaced.
    auto doc = openBody(fixtures::para(QStringLiteral("{{A}} and {{B}}")));
    ASSERT_TRUE(fill(*doc, QStringLiteral("{{A}}"), QStringLiteral("x{{B}}y")));
    ASSERT_TRUE(fill(*doc, QStringLiteral("{{B}}"), QStringLiteral("two")));
    EXPECT_EQ(doc->text(), QStringLiteral("x{{B}}y and two\r"));
    EXPECT_FALSE(fill(*doc, QStringLiteral("{{B}}"), QStringLiteral("three")));

    // A merged value holding its own tag ends after the real occurrences.
    doc = openBody(fixtures::para(QStringLiteral("{{A}}, {{A}}, {{A}}")));
    int replaced = 0;
    while (fill(*doc, QStringLiteral("{{A}}"), QStringLiteral("<{{A}}>")))
        ASSERT_LE(++replaced, 3);
    EXPECT_EQ(replaced, 3);
    EXPECT_EQ(doc->text(), QStringLiteral("<{{A}}>, <{{A}}>, <{{A}}>\r"));

    // Text that only deletions bring together is no occurrence either, and
    // unmerged rows take the occurrences in order.
    doc = openBody(fixtures::para(QStringLiteral("{{{{X}}A}} {{A}}")));
    ASSERT_TRUE(fill(*doc, QStringLiteral("{{X}}"), QString()));
    EXPECT_EQ(doc->text(), QStringLiteral("{{A}} {{A}}\r"));
    ASSERT_TRUE(fill(*doc, QStringLiteral("{{A}}"), QStringLiteral("one")));
    EXPECT_EQ(doc->text(), QStringLiteral("{{A}} one\r"));
}

// Text typed at a paragraph mark goes where it stays text: never behind a
// field character that opens a field's instructions.
TEST_F(DocxReplace, InsertedTextNeverLandsInAFieldsInstructions)
{
    const QString begin = QStringLiteral(R"(<w:fldChar w:fldCharType="begin"/><w:instrText> PAGE </w:instrText>)");
    struct Case {
        QString body;
        int at;
        QString text;   // empty: the insertion is refused
    };
    const Case cases[] = {
        // A field that never ends: the paragraph's start is the only place.
        {QStringLiteral("<w:p><w:r>%1</w:r></w:p>").arg(begin), 0, QStringLiteral("v\r")},
        // Text, then a field opening in the same run: right after the text.
        {QStringLiteral("<w:p><w:r><w:t>ab</w:t>%1</w:r></w:p>").arg(begin), 2, QStringLiteral("abv\r")},
        // A field whose instructions run on through the next paragraph.
        {QStringLiteral("<w:p><w:r>%1</w:r></w:p><w:p><w:r><w:instrText>X</w:instrText></w:r></w:p>").arg(begin), 1,
         QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.body.toStdString());
        const auto doc = openBody(c.body);
        const QString before = doc->text();
        if (c.text.isEmpty()) {
            EXPECT_THROW(doc->replace(c.at, c.at, QStringLiteral("v")), QmError);
            EXPECT_EQ(doc->text(), before);
        } else {
            doc->replace(c.at, c.at, QStringLiteral("v"));
            EXPECT_EQ(doc->text(), c.text);
        }
        expectConsistent(*doc);
    }
}

TEST_F(DocxReplace, ReplacingAParagraphMarkJoinsAndKeepsTheFirstParagraphsProperties)
{
    const auto doc = openBody(QStringLiteral(
        R"(<w:p><w:pPr><w:jc w:val="center"/></w:pPr><w:r><w:t>{{A</w:t></w:r></w:p>)"
        R"(<w:p><w:pPr><w:jc w:val="right"/></w:pPr><w:bookmarkStart w:id="0" w:name="m"/><w:r><w:t>mid</w:t></w:r></w:p>)"
        R"(<w:p><w:pPr><w:jc w:val="both"/><w:sectPr><w:type w:val="nextPage"/></w:sectPr></w:pPr><w:r><w:t>B}} tail</w:t></w:r></w:p>)"
        R"(<w:p><w:r><w:t>last</w:t></w:r></w:p>)"));
    const QString tag = QStringLiteral("{{A\rmid\rB}}");
    const int at = doc->find(tag, 0, doc->length());
    ASSERT_EQ(at, 0);
    doc->replace(at, at + int(tag.size()), QStringLiteral("v"));
    EXPECT_EQ(doc->text(), QStringLiteral("v tail\rlast\r"));
    const QString x = xml(*doc);
    EXPECT_TRUE(x.contains(QStringLiteral(
        R"(<w:p><w:pPr><w:jc w:val="center"/><w:sectPr><w:type w:val="nextPage"/></w:sectPr></w:pPr><w:r><w:t>v</w:t></w:r><w:bookmarkStart w:id="0" w:name="m"/><w:r><w:t xml:space="preserve"> tail</w:t></w:r></w:p>)")))
        << x.toStdString();
    expectConsistent(*doc);

    // The joined paragraph now ends the section: its mark is never removed.
    EXPECT_THROW(doc->replace(6, 7, QStringLiteral("+")), QmError);
    EXPECT_EQ(doc->text(), QStringLiteral("v tail\rlast\r"));
    expectConsistent(*doc);
}

TEST_F(DocxReplace, TableCellsAndTheFinalMarkStay)
{
    const QString table = QStringLiteral(
        R"(<w:tbl><w:tr><w:tc><w:p><w:r><w:t>a1</w:t></w:r></w:p><w:p><w:r><w:t>a2</w:t></w:r></w:p></w:tc>)"
        R"(<w:tc><w:p><w:r><w:t>b</w:t></w:r></w:p></w:tc></w:tr></w:tbl><w:p><w:r><w:t>end</w:t></w:r></w:p>)");
    auto doc = openBody(fixtures::para(QStringLiteral("before")) + table);
    ASSERT_EQ(doc->text(), QStringLiteral("before\ra1\ra2\r\ab\r\a\aend\r"));

    // Joining paragraphs inside one cell works; the cell's last mark stays.
    doc->replace(7, 13, QStringLiteral("x"));
    EXPECT_EQ(doc->text(), QStringLiteral("before\rx\r\ab\r\a\aend\r"));
    expectConsistent(*doc);

    // Crossing a cell end, or joining into a table, is refused unchanged.
    const QString before = doc->text();
    EXPECT_THROW(doc->replace(8, 11, QString()), QmError);
    EXPECT_THROW(doc->replace(6, 7, QString()), QmError);
    EXPECT_THROW(doc->replace(9, 9, QStringLiteral("y")), QmError);
    EXPECT_EQ(doc->text(), before);
    expectConsistent(*doc);

    // The final paragraph mark stays; an insertion at the end goes before it.
    const int n = doc->length();
    doc->replace(n - 4, n, QStringLiteral("fin"));
    doc->replace(doc->length(), doc->length(), QStringLiteral("!"));
    EXPECT_TRUE(doc->text().endsWith(QStringLiteral("\afin!\r")));
    expectConsistent(*doc);
}

TEST_F(DocxReplace, ASectionEndIsNeverJoined)
{
    auto doc = openBody(QStringLiteral(
        R"(<w:p><w:pPr><w:sectPr><w:pgSz w:w="11906" w:h="16838"/></w:sectPr></w:pPr>)"
        R"(<w:r><w:t>one</w:t></w:r></w:p>)") + fixtures::para(QStringLiteral("two")));
    ASSERT_EQ(doc->text(), QStringLiteral("one\rtwo\r"));
    EXPECT_EQ(doc->find(QStringLiteral("e\rt"), 0, doc->length()), -1);
    EXPECT_THROW(doc->replace(2, 5, QStringLiteral("x")), QmError);
    EXPECT_EQ(doc->text(), QStringLiteral("one\rtwo\r"));
    EXPECT_TRUE(xml(*doc).contains(QStringLiteral("<w:sectPr>")));
}

// Random edits on a document of runs, paragraphs and a table: after each,
// the XML reads back to the live text, and searches agree with a plain scan
// of text that was never edited.
TEST_F(DocxReplace, RandomEditsKeepTextAndXmlInStep)
{
    QString body;
    for (int i = 0; i < 6; ++i) {
        body += QStringLiteral(R"(<w:p><w:r><w:t xml:space="preserve">{{A}} x{{B</w:t></w:r><w:r><w:rPr><w:b/></w:rPr>)"
                               R"(<w:t>}} {{A</w:t></w:r><w:hyperlink><w:r><w:t>}}</w:t><w:tab/></w:r></w:hyperlink></w:p>)");
        if (i == 3)
            body += QStringLiteral(R"(<w:tbl><w:tr><w:tc><w:p><w:r><w:t>{{A}}{{B}}</w:t></w:r></w:p></w:tc></w:tr></w:tbl>)");
    }
    const auto doc = openBody(body);
    // Which characters are still the original ones, at which original position.
    std::vector<int> origin(doc->length());
    for (int i = 0; i < int(origin.size()); ++i)
        origin[i] = i;
    auto naiveFind = [&](const QString &needle) {
        const QString text = doc->text();
        for (int p = 0; p + needle.size() <= text.size(); ++p) {
            bool ok = text.mid(p, needle.size()) == needle;
            for (int k = 0; ok && k < needle.size(); ++k)
                ok = origin[p + k] >= 0 && origin[p + k] == origin[p] + k;
            if (ok)
                return p;
        }
        return -1;
    };
    QRandomGenerator random(7);
    const QStringList values = {QString(), QStringLiteral("v"), QStringLiteral("{{A}}"), QStringLiteral("l1\nl2"),
                                QStringLiteral("t\tt"), QStringLiteral("}}")};
    for (int step = 0; step < 300; ++step) {
        SCOPED_TRACE(step);
        const int n = doc->length();
        const int start = random.bounded(n);
        const int end = std::min(n, start + random.bounded(8));
        if (random.bounded(3) == 0) {
            FormatChange f;
            f.italic = random.bounded(2) == 1;
            f.halfPoints = 16 + random.bounded(10);
            doc->setFormat(start, end, f);
        } else {
            const QString value = values[random.bounded(values.size())];
            try {
                // The range the engine replaces: the final mark and a cell's
                // last mark stay.
                const QString text = doc->text();
                const int s = std::min(start, n - 1);
                int e = std::min(end, n - 1);
                if (e > s && text[e - 1] == u'\r' && text[e] == u'\a')
                    --e;
                doc->replace(start, end, value);
                std::vector<int> next(origin.begin(), origin.begin() + s);
                next.insert(next.end(), value.size(), -1);
                next.insert(next.end(), origin.begin() + e, origin.end());
                origin.swap(next);
            } catch (const QmError &) {
                // Ranges across a cell end are refused; the text stays.
            }
        }
        ASSERT_EQ(int(origin.size()), doc->length());
        expectConsistent(*doc);
        for (const QString &needle : {QStringLiteral("{{A}}"), QStringLiteral("{{B}}"), QStringLiteral("}}\t")})
            ASSERT_EQ(doc->find(needle, 0, doc->length()), naiveFind(needle)) << visible(doc->text()).toStdString();
    }
}

} // namespace
