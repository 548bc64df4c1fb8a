// Reading RTF into the preview's document model.

#include "workpage/rtf_preview_reader.h"

#include "common/qm_error.h"

#include <gtest/gtest.h>

namespace {

// Wraps a body in a fixed RTF header and closes it with one brace. The font table holds f0, the
// default through \deff0, and f1 with \fcharset204. The colour table holds the automatic entry 0,
// red as 1 and blue as 2, and the tests' colour and font numbers refer to these entries. A body
// that leaves groups open stays unbalanced, since only the header's brace is closed.
PreviewDocument read(const QByteArray &body)
{
    return readPreviewRtf("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset204 Arial Cyr;}}"
                          "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}" + body + "}");
}

// Joins the text of the inlines of one kind. With the default Text kind, list labels and pictures
// drop out. A paragraph with no inline of that kind gives an empty string.
QString text(const PreviewParagraph &p, PreviewInline::Kind kind = PreviewInline::Text)
{
    QString s;
    for (const PreviewInline &in : p.inlines)
        if (in.kind == kind)
            s += in.text;
    return s;
}

TEST(RtfPreviewReader, ParagraphAndCharacterFormats)
{
    // Paper width and margins are twips values taken as they are. \tqr and \tldot qualify the tab
    // stop that \tx5000 then sets. The second \pard resets the paragraph formats, which is why the
    // second paragraph's alignment falls back to Left.
    const PreviewDocument d = read(
        "\\paperw11906\\margl1134\\pard\\qc\\li720\\ri360\\fi-360\\sb120\\sa240\\sl360\\slmult1\\tqr\\tldot\\tx5000 "
        "{\\b\\cf1\\highlight2 Bold}\\tab{\\super 2}{\\v hidden}\\par\\pard plain\\par");
    EXPECT_EQ(d.page.width, 11906);
    EXPECT_EQ(d.page.marginLeft, 1134);
    ASSERT_EQ(d.body.blocks.size(), 2u);
    const PreviewParagraph &p = d.body.blocks[0].paragraph;
    EXPECT_EQ(p.format.alignment, PreviewParagraphFormat::Center);
    EXPECT_EQ(std::tuple(p.format.leftIndent, p.format.rightIndent, p.format.firstLineIndent),
              std::tuple(720, 360, -360));
    EXPECT_EQ(std::tuple(p.format.spaceBefore, p.format.spaceAfter, p.format.lineSpacing, p.format.lineMultiple),
              std::tuple(120, 240, 360, true));
    ASSERT_EQ(p.format.tabs.size(), 1u);
    EXPECT_EQ(p.format.tabs[0].kind, PreviewTabStop::Right);
    EXPECT_EQ(p.format.tabs[0].leader, '.');
    // Four inlines: "Bold", the tab as a Text inline holding "\t", the superscript "2" and
    // "hidden". The tab's own inline is why the hidden run is at index 3.
    ASSERT_EQ(p.inlines.size(), 4u);
    EXPECT_TRUE(p.inlines[0].format.bold);
    // Colours keep red in the lowest byte, so colour table entry 1 (red 255, green 0, blue 0)
    // reads as 0x0000FF and \highlight2 (blue 255) as 0xFF0000.
    EXPECT_EQ(p.inlines[0].format.color, 0x0000FFu);
    EXPECT_EQ(p.inlines[0].format.background, 0xFF0000u);
    // No \f is given, so the run takes f0 through \deff0.
    EXPECT_EQ(p.inlines[0].format.font, QStringLiteral("Arial"));
    // Baseline 1 marks the \super run; index 1 between it and "Bold" is the tab.
    EXPECT_EQ(p.inlines[2].format.baseline, 1);
    EXPECT_TRUE(p.inlines[3].format.hidden);
    // Hidden text stays in the text, so the preview's text is the document's.
    EXPECT_EQ(text(p), QStringLiteral("Bold\t2hidden"));
    EXPECT_EQ(d.body.blocks[1].paragraph.format.alignment, PreviewParagraphFormat::Left);
}

TEST(RtfPreviewReader, TextEncodingsAndListLabels)
{
    const PreviewDocument d = read("{\\listtext 1.\\tab}caf\\'e9 \\uc1\\u8364\\'80{\\f1 \\'c0}"
                                   "{\\upr{A}{\\*\\ud{\\u946?}}}{\\field{\\*\\fldinst PAGE}{\\fldrslt 7}}\\par");
    const PreviewParagraph &p = d.body.blocks.at(0).paragraph;
    // The \listtext group becomes a Label inline rather than text, and its \tab stays inside the
    // label.
    EXPECT_EQ(text(p, PreviewInline::Label), QStringLiteral("1.\t"));
    // The space after "café" survives because a hex escape takes no delimiter space, while the
    // space after \'e9's neighbour control words is consumed.
    EXPECT_EQ(text(p), QString::fromUtf8("café €А") + QChar(946) + "7");
}

TEST(RtfPreviewReader, TablesWithMergedAndNestedCells)
{
    // Row one: the properties before each \cellx belong to that cell. So shading colour 1, a
    // 20-twip top border in colour 2 and the vertical-merge start go to the first cell, which ends
    // at 2000. Inside the second cell, "b", a table at nesting level 2 closed by \nestrow, and "c"
    // back at level 1 all come before its \cell. In row two, \clvmrg and \clmrg each apply to the
    // cell whose \cellx they precede.
    const PreviewDocument d = read(
        "\\trowd\\trgaph100\\clcbpat1\\clbrdrt\\brdrs\\brdrw20\\brdrcf2\\clvmgf\\cellx2000\\cellx6000"
        "\\pard\\intbl a\\cell\\pard\\intbl b\\par"
        "\\pard\\intbl\\itap2 n1\\nestcell{\\*\\nesttableprops\\trowd\\cellx1500\\nestrow}{\\nonesttables\\par}"
        "\\pard\\intbl\\itap1 c\\cell\\row"
        "\\trowd\\clvmrg\\cellx2000\\clmgf\\cellx4000\\clmrg\\cellx6000\\pard\\intbl\\cell\\pard\\intbl d\\cell\\pard\\intbl\\cell\\row"
        "\\pard after\\par");
    // Both rows form one table block, and "after" is the only other block.
    ASSERT_EQ(d.body.blocks.size(), 2u);
    ASSERT_TRUE(d.body.blocks[0].table);
    const PreviewTable &t = *d.body.blocks[0].table;
    ASSERT_EQ(t.rows.size(), 2u);
    const PreviewRow &r0 = t.rows[0];
    EXPECT_EQ(r0.gap, 100);
    ASSERT_EQ(r0.cells.size(), 2u);
    // As with text colours, entry 1 (red) reads as 0x0000FF and entry 2 (blue) as 0xFF0000.
    EXPECT_EQ(r0.cells[0].shading, 0x0000FFu);
    EXPECT_EQ(r0.cells[0].top.width, 20);
    EXPECT_EQ(r0.cells[0].top.color, 0xFF0000u);
    EXPECT_EQ(r0.cells[1].edge, 6000);
    // The second cell: "b", the nested table, then "c".
    const std::vector<PreviewBlock> &second = r0.cells[1].body.blocks;
    // Exactly three blocks: the \nonesttables paragraph, the copy for readers without nested
    // tables, adds none.
    ASSERT_EQ(second.size(), 3u);
    EXPECT_EQ(text(second[0].paragraph), QStringLiteral("b"));
    ASSERT_TRUE(second[1].table);
    EXPECT_EQ(text(second[1].table->rows.at(0).cells.at(0).body.blocks.at(0).paragraph), QStringLiteral("n1"));
    // The nested cell's edge comes from \cellx1500 inside \nesttableprops, which follows the
    // nested cell's text.
    EXPECT_EQ(second[1].table->rows.at(0).cells.at(0).edge, 1500);
    EXPECT_EQ(text(second[2].paragraph), QStringLiteral("c"));
    const PreviewRow &r1 = t.rows[1];
    ASSERT_EQ(r1.cells.size(), 3u);
    // \clvmrg yields mergedUp and \clmrg yields mergedLeft; \clmgf on the middle cell starts the
    // horizontal merge.
    EXPECT_TRUE(r1.cells[0].mergedUp);
    EXPECT_TRUE(r1.cells[2].mergedLeft);
    EXPECT_EQ(text(d.body.blocks[1].paragraph), QStringLiteral("after"));
}

TEST(RtfPreviewReader, PicturesAtTheirDisplayedSize)
{
    // Only the \shppict picture becomes an inline; the \nonshppict copy is dropped, leaving the
    // picture and "x". The size is the goal size scaled: \picwgoal300 at \picscalex50 gives 300 ×
    // 50 / 100 = 150. \pichgoal600 has no \picscaley and stays 600, and \picw and \pich play no
    // part in it.
    const PreviewDocument d = read("{\\*\\shppict{\\pict\\pngblip\\picw10\\pich20\\picwgoal300\\pichgoal600\\picscalex50 89504e47}}"
                                   "{\\nonshppict{\\pict\\wmetafile8 0102}}x\\par");
    const PreviewParagraph &p = d.body.blocks.at(0).paragraph;
    ASSERT_EQ(p.inlines.size(), 2u);
    ASSERT_EQ(p.inlines[0].kind, PreviewInline::Picture);
    EXPECT_EQ(p.inlines[0].picture->format, PreviewPicture::Png);
    // The hex digits after the control words are turned into the picture's bytes.
    EXPECT_EQ(p.inlines[0].picture->data, QByteArray("\x89PNG"));
    EXPECT_EQ(std::pair(p.inlines[0].picture->width, p.inlines[0].picture->height), std::pair(150, 600));
}

TEST(RtfPreviewReader, KeepsTheFirstPagesHeaderAndFooterApartFromTheText)
{
    // Without \titlepg only \header and \footer count; with it, \headerf and \footerf take their
    // place. Neither \headerl nor the second section's own \header reaches the document's header.
    // The table makes the every-page header two blocks, and {\footer Page} yields a paragraph even
    // without \par.
    const QByteArray stories =
        "{\\headerf First \\{\\{A\\}\\}\\par}"
        "{\\header \\trowd\\cellx2000\\pard\\intbl Logo\\cell\\row\\pard Every \\{\\{A\\}\\}\\par}"
        "{\\footerf Foot \\{\\{B\\}\\}\\par}{\\footer Page}{\\headerl Even\\par}";
    const QByteArray main = "\\pard Body \\{\\{A\\}\\}\\par\\sect\\sectd{\\header Second section\\par}\\pard Two\\par";
    const PreviewDocument plain = read(main);
    // \headery500 sets only the header distance; the footer distance stays at 720.
    const PreviewDocument every = read("\\sectd\\headery500 " + stories + main);
    // Likewise, \footery400 leaves the header distance at 720.
    const PreviewDocument first = read("\\sectd\\titlepg\\footery400 " + stories + main);

    ASSERT_EQ(every.header.blocks.size(), 2u);
    ASSERT_TRUE(every.header.blocks[0].table);
    // Escaped braces read as literal braces, so tags in stories keep their brackets.
    EXPECT_EQ(text(every.header.blocks[1].paragraph), QStringLiteral("Every {{A}}"));
    ASSERT_EQ(every.footer.blocks.size(), 1u);
    EXPECT_EQ(text(every.footer.blocks[0].paragraph), QStringLiteral("Page"));
    EXPECT_FALSE(every.distinctFirstPage);
    EXPECT_EQ(std::pair(every.page.headerDistance, every.page.footerDistance), std::pair(500, 720));

    ASSERT_EQ(first.header.blocks.size(), 1u);
    EXPECT_EQ(text(first.header.blocks[0].paragraph), QStringLiteral("First {{A}}"));
    EXPECT_EQ(text(first.footer.blocks.at(0).paragraph), QStringLiteral("Foot {{B}}"));
    EXPECT_TRUE(first.distinctFirstPage);
    EXPECT_EQ(std::pair(first.page.headerDistance, first.page.footerDistance), std::pair(720, 400));

    // The main text reads as it does without them.
    for (const PreviewDocument *d : {&every, &first}) {
        // The stories are kept out of the body: both documents have as many blocks as the plain
        // one, with the same text in each.
        ASSERT_EQ(d->body.blocks.size(), plain.body.blocks.size());
        for (size_t i = 0; i < plain.body.blocks.size(); ++i)
            EXPECT_EQ(text(d->body.blocks[i].paragraph), text(plain.body.blocks[i].paragraph));
    }
    // With no header group the header has no blocks.
    EXPECT_TRUE(plain.header.blocks.empty());
}

TEST(RtfPreviewReader, DamagedInputReadsAsFarAsItGoes)
{
    // Cut inside a table row, and nesting far deeper than any document has.
    const PreviewDocument cut = read("\\pard first\\par\\trowd\\cellx2000\\pard\\intbl cell text");
    // The table is kept although no \cell or \row closes it, and its one row holds the cut cell's
    // text.
    ASSERT_EQ(cut.body.blocks.size(), 2u);
    ASSERT_TRUE(cut.body.blocks[1].table);
    EXPECT_EQ(text(cut.body.blocks[1].table->rows.at(0).cells.at(0).body.blocks.at(0).paragraph),
              QStringLiteral("cell text"));

    // 200000 open groups and a stated nesting level of 100000 come before one nested cell.
    QByteArray deep = "\\pard\\intbl\\itap100000 x\\nestcell";
    deep = QByteArray(200000, '{') + deep;
    const PreviewDocument nested = read(deep);
    int depth = 0;
    // Follows the last block's table into the last cell of its first row for as long as such a
    // table exists.
    for (const PreviewBody *b = &nested.body; !b->blocks.empty() && b->blocks.back().table; ++depth)
        b = &b->blocks.back().table->rows.at(0).cells.back().body;
    EXPECT_GT(depth, 1);
    // A depth between 2 and 16 shows that nesting is built but capped, not followed to the stated
    // level.
    EXPECT_LE(depth, 16);
}

TEST(RtfPreviewReader, AFileThatIsNotRtfIsRefusedByName)
{
    try {
        // No file exists at this path, and the QmError thrown carries the file's name in its
        // message.
        readPreviewRtfFile(QStringLiteral("/nonexistent/preview123.rtf"));
        FAIL();
    } catch (const QmError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("preview123.rtf")));
    }
}

} // namespace
