// Reading the effective character format and writing formats into runs.

#include "docx_test_support.h"

#include <QRegularExpression>

namespace {

using fixtures::stylesXml;
using fixtures::themeXml;

// Document defaults give the theme minor font and 22 half-points. Heading1 adds centring, the
// major font, bold, colour 2F5496 and 32 half-points, and Quote builds on it with italic and
// double underline. Loop and Loop2 name each other as base. Strong and Mono are character styles.
const QString kStyles = stylesXml(
    R"(<w:rFonts w:asciiTheme="minorHAnsi" w:hAnsiTheme="minorHAnsi"/><w:sz w:val="22"/>)",
    R"(<w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:name w:val="Normal"/></w:style>)"
    R"(<w:style w:type="character" w:default="1" w:styleId="DefaultParagraphFont"><w:name w:val="Default Paragraph Font"/></w:style>)"
    R"(<w:style w:type="paragraph" w:styleId="Heading1"><w:basedOn w:val="Normal"/><w:pPr><w:jc w:val="center"/></w:pPr>)"
    R"(<w:rPr><w:rFonts w:asciiTheme="majorHAnsi" w:hAnsiTheme="majorHAnsi"/><w:b/><w:color w:val="2F5496"/><w:sz w:val="32"/></w:rPr></w:style>)"
    R"(<w:style w:type="paragraph" w:styleId="Quote"><w:basedOn w:val="Heading1"/><w:rPr><w:i/><w:u w:val="double"/></w:rPr></w:style>)"
    R"(<w:style w:type="paragraph" w:styleId="Loop"><w:basedOn w:val="Loop2"/></w:style>)"
    R"(<w:style w:type="paragraph" w:styleId="Loop2"><w:basedOn w:val="Loop"/><w:rPr><w:strike/></w:rPr></w:style>)"
    R"(<w:style w:type="character" w:styleId="Strong"><w:rPr><w:b/><w:highlight w:val="yellow"/></w:rPr></w:style>)"
    R"(<w:style w:type="character" w:styleId="Mono"><w:rPr><w:rFonts w:ascii="Courier New" w:hAnsi="Courier New"/><w:sz w:val="21"/></w:rPr></w:style>)");
// The major font is "Calibri Light" and the minor one "Calibri", as the expected names below show.
const QString kTheme = themeXml(QStringLiteral("Calibri Light"), QStringLiteral("Calibri"));

// Wraps one run of text with the given run properties.
QString run(const QString &rPr, const QString &text)
{
    return QStringLiteral("<w:r><w:rPr>%1</w:rPr><w:t>%2</w:t></w:r>").arg(rPr, text);
}

class DocxFormat : public DocxTest {};

TEST_F(DocxFormat, ResolvesTheStyleHierarchy)
{
    struct Case {
        const char *what;
        QString paragraphStyle;
        QString rPr;
        CharFormat expected;
    };
    // Builds an expected CharFormat from name, half-points, bold, italic, underline, strike,
    // colour and highlight index, in that order.
    auto fmt = [](const char *name, int half, bool b, bool i, bool u, bool s, quint32 color, int hl) {
        CharFormat f;
        f.name = QString::fromUtf8(name);
        f.halfPoints = half;
        f.bold = b;
        f.italic = i;
        f.underline = u;
        f.strike = s;
        f.color = color;
        f.highlightIndex = hl;
        return f;
    };
    // Colours are held with blue in the high byte, so 2F5496 reads as 0x96542F and FF0000 as
    // 0x0000FF; highlight yellow is index 7 and darkGray 15. Strong's bold toggles off the bold
    // inherited from Heading1, while a direct w:b sets it whatever the styles say. In the loop,
    // Loop's base chain returns to itself; resolution still ends and picks up Loop2's strike.
    const QList<Case> cases = {
        {"document defaults and theme minor font", {}, {}, fmt("Calibri", 22, false, false, false, false, kAutoColor, 0)},
        {"paragraph style over defaults, theme major font", "Heading1", {},
         fmt("Calibri Light", 32, true, false, false, false, 0x96542F, 0)},
        {"basedOn chain adds italic and any underline", "Quote", {},
         fmt("Calibri Light", 32, true, true, true, false, 0x96542F, 0)},
        {"toggle: character style bold in a bold paragraph style flips it off", "Heading1",
         R"(<w:rStyle w:val="Strong"/>)", fmt("Calibri Light", 32, false, false, false, false, 0x96542F, 7)},
        {"direct bold is absolute", "Heading1", R"(<w:rStyle w:val="Strong"/><w:b/>)",
         fmt("Calibri Light", 32, true, false, false, false, 0x96542F, 7)},
        {"direct off beats the style", "Heading1", R"(<w:b w:val="0"/><w:u w:val="none"/>)",
         fmt("Calibri Light", 32, false, false, false, false, 0x96542F, 0)},
        {"character style font and half-point size", {}, R"(<w:rStyle w:val="Mono"/>)",
         fmt("Courier New", 21, false, false, false, false, kAutoColor, 0)},
        {"direct font, colour, highlight, strike", "Heading1",
         R"(<w:rFonts w:ascii="Arial" w:hAnsi="Arial"/><w:strike/><w:color w:val="FF0000"/><w:highlight w:val="darkGray"/>)",
         fmt("Arial", 32, true, false, false, true, 0x0000FF, 15)},
        {"theme attribute wins over the name beside it", {},
         R"(<w:rFonts w:ascii="Arial" w:asciiTheme="majorHAnsi"/><w:color w:val="auto"/>)",
         fmt("Calibri Light", 22, false, false, false, false, kAutoColor, 0)},
        {"a typeface with substitutes shows its first name", {},
         R"(<w:rFonts w:ascii="Courier;Courier New" w:hAnsi="Courier;Courier New"/>)",
         fmt("Courier", 22, false, false, false, false, kAutoColor, 0)},
        {"a basedOn loop ends", "Loop", {}, fmt("Calibri", 22, false, false, false, true, kAutoColor, 0)},
        {"shading is no highlight", {}, R"(<w:shd w:val="clear" w:fill="FFFF00"/>)",
         fmt("Calibri", 22, false, false, false, false, kAutoColor, 0)},
    };
    QString body;
    for (const Case &c : cases) {
        // Each case is one paragraph holding one run "x", with a paragraph style only when the
        // case names one.
        const QString pPr = c.paragraphStyle.isEmpty() ? QString()
            : QStringLiteral(R"(<w:pPr><w:pStyle w:val="%1"/></w:pPr>)").arg(c.paragraphStyle);
        body += QStringLiteral("<w:p>%1%2</w:p>").arg(pPr, run(c.rPr, QStringLiteral("x")));
    }
    const auto doc = openBody(body, kStyles, kTheme);
    for (int i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        // Each paragraph takes two positions, its "x" and its mark, so case i's run is at 2·i.
        const CharFormat f = doc->formatAt(2 * i);
        const CharFormat &e = cases[i].expected;
        EXPECT_EQ(f.name, e.name);
        EXPECT_EQ(f.halfPoints, e.halfPoints);
        EXPECT_EQ(f.bold, e.bold);
        EXPECT_EQ(f.italic, e.italic);
        EXPECT_EQ(f.underline, e.underline);
        EXPECT_EQ(f.strike, e.strike);
        EXPECT_EQ(f.color, e.color);
        EXPECT_EQ(f.highlightIndex, e.highlightIndex);
    }
}

TEST_F(DocxFormat, TableStyleAndItsConditionalFormatsApply)
{
    // Base gives the colour and an italic first column. Shading builds on Base with bands of
    // single rows, a bold first row, an underlined first horizontal band and a struck top-left
    // cell.
    const QString styles = stylesXml(
        R"(<w:sz w:val="22"/>)",
        R"(<w:style w:type="table" w:default="1" w:styleId="TableNormal"><w:name w:val="Normal Table"/></w:style>)"
        R"(<w:style w:type="table" w:styleId="Base"><w:basedOn w:val="TableNormal"/><w:rPr><w:color w:val="365F91"/></w:rPr>)"
        R"(<w:tblStylePr w:type="firstCol"><w:rPr><w:i/></w:rPr></w:tblStylePr></w:style>)"
        R"(<w:style w:type="table" w:styleId="Shading"><w:basedOn w:val="Base"/><w:tblPr><w:tblStyleRowBandSize w:val="1"/></w:tblPr>)"
        R"(<w:tblStylePr w:type="firstRow"><w:rPr><w:b/></w:rPr></w:tblStylePr>)"
        R"(<w:tblStylePr w:type="band1Horz"><w:rPr><w:u w:val="single"/></w:rPr></w:tblStylePr>)"
        R"(<w:tblStylePr w:type="nwCell"><w:rPr><w:strike/></w:rPr></w:tblStylePr></w:style>)");
    // Builds a 3×3 table in the Shading style with `look` in its properties and `firstCellRun` in
    // row 0, column 2; an empty paragraph follows the table.
    auto table = [](const QString &look, const QString &firstCellRun) {
        QString rows;
        for (int r = 0; r < 3; ++r) {
            rows += QStringLiteral("<w:tr>");
            for (int c = 0; c < 3; ++c)
                rows += QStringLiteral("<w:tc><w:p>%1</w:p></w:tc>")
                            .arg(r == 0 && c == 2 ? firstCellRun : QStringLiteral("<w:r><w:t>x</w:t></w:r>"));
            rows += QStringLiteral("</w:tr>");
        }
        return QStringLiteral(R"(<w:tbl><w:tblPr><w:tblStyle w:val="Shading"/>%1</w:tblPr>%2</w:tbl><w:p/>)").arg(look, rows);
    };
    // The top-right cell's run turns bold off directly, overriding the first-row bold.
    const auto doc = openBody(table(QStringLiteral(R"(<w:tblLook w:val="04A0"/>)"),
                                    QStringLiteral(R"(<w:r><w:rPr><w:b w:val="0"/></w:rPr><w:t>x</w:t></w:r>)")),
                              styles);
    // Positions assume three per cell and ten per row, so row 1, column 2 is at 16.
    auto at = [&](int r, int c) { return doc->formatAt(r * 10 + c * 3); };
    // {bold, italic, underline, strike} per cell of the first two rows and the last.
    const bool expected[3][3][4] = {
        {{true, true, false, true}, {true, false, false, false}, {false, false, false, false}},
        {{false, true, true, false}, {false, false, true, false}, {false, false, true, false}},
        {{false, true, false, false}, {false, false, false, false}, {false, false, false, false}},
    };
    // Row 0 is bold as the first row, column 0 italic as the first column, and the top-left cell
    // alone struck. Row 1 alone is underlined: the header row is left out of banding, so row 1 is
    // the first band and row 2 the second.
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            SCOPED_TRACE(QStringLiteral("row %1 cell %2").arg(r).arg(c).toStdString());
            const CharFormat f = at(r, c);
            // The colour reaches every cell from Base through the basedOn chain.
            EXPECT_EQ(f.color, 0x915F36u);
            EXPECT_EQ(f.bold, expected[r][c][0]);
            EXPECT_EQ(f.italic, expected[r][c][1]);
            EXPECT_EQ(f.underline, expected[r][c][2]);
            EXPECT_EQ(f.strike, expected[r][c][3]);
        }
    }

    // Newer files say which conditional formats apply in attributes.
    const auto off = openBody(table(QStringLiteral(R"(<w:tblLook w:val="04A0" w:firstRow="0" w:firstColumn="0" w:noHBand="1"/>)"),
                                    QStringLiteral("<w:r><w:t>x</w:t></w:r>")),
                              styles);
    // Here the attributes switch off the first row, first column and horizontal bands, so the
    // top-left cell keeps only the colour and loses its strike too.
    const CharFormat f = off->formatAt(0);
    EXPECT_FALSE(f.bold || f.italic || f.underline || f.strike);
    EXPECT_EQ(f.color, 0x915F36u);
}

TEST_F(DocxFormat, WithoutStylesUsesBuiltInDefaults)
{
    // No styles or theme are passed, so nothing in the document sets a font or size.
    const auto doc = openBody(fixtures::para(QStringLiteral("x")));
    const CharFormat f = doc->formatAt(0);
    EXPECT_EQ(f.name, QStringLiteral("Times New Roman"));
    EXPECT_EQ(f.halfPoints, 20);
    EXPECT_EQ(f.color, kAutoColor);
}

TEST_F(DocxFormat, SetFormatSplitsRunsAndKeepsOtherProperties)
{
    // The run starts with Mono, theme fonts plus an East Asian font, and properties the change
    // does not touch: caps, spacing, double underline, language, a w14 extension and a tracked
    // change.
    const auto doc = openBody(
        run(R"(<w:rStyle w:val="Mono"/><w:rFonts w:asciiTheme="minorHAnsi" w:hAnsiTheme="minorHAnsi" w:eastAsia="MS Mincho"/>)"
            R"(<w:caps/><w:spacing w:val="10"/><w:u w:val="double"/><w:lang w:val="de-DE"/><w14:ligatures w14:val="standard"/>)"
            R"(<w:rPrChange w:id="1" w:author="x"><w:rPr/></w:rPrChange>)",
            QStringLiteral("ab{{Tag}}cd"))
            .prepend(QStringLiteral("<w:p>"))
            .append(QStringLiteral("</w:p>")),
        kStyles, kTheme);
    FormatChange change;
    change.name = QStringLiteral("Georgia");
    change.halfPoints = 21;
    change.bold = true;
    change.italic = false;
    change.underline = true;
    change.strike = true;
    change.color = 0x00FF00;
    change.highlightIndex = 7;
    // Positions 2 to 8 hold "{{Tag}}", so the run is split into three and only the middle one
    // changes.
    doc->setFormat(2, 9, change);

    // Formatting leaves the text, ending in the paragraph mark "\r", as it was.
    EXPECT_EQ(doc->text(), QStringLiteral("ab{{Tag}}cd\r"));
    for (int pos : {0, 1, 9, 10}) {
        const CharFormat f = doc->formatAt(pos);
        // Outside the range the direct theme minor font still wins over Mono's Courier New.
        EXPECT_EQ(f.name, QStringLiteral("Calibri"));
        EXPECT_FALSE(f.bold);
        EXPECT_EQ(f.highlightIndex, 0);
    }
    const CharFormat f = doc->formatAt(2);
    EXPECT_EQ(f.name, QStringLiteral("Georgia"));
    EXPECT_EQ(f.halfPoints, 21);
    EXPECT_TRUE(f.bold && !f.italic && f.underline && f.strike);
    EXPECT_EQ(f.color, 0x00FF00u);
    EXPECT_EQ(f.highlightIndex, 7);
    EXPECT_EQ(doc->formatAt(8), f);

    // The middle run keeps every other property, its underline kind, and
    // lists its children in schema order.
    const QString xml = QString::fromUtf8(doc->documentXml()).replace(QStringLiteral(" />"), QStringLiteral("/>"));
    const QRegularExpression middle(
        QStringLiteral("<w:r(?: [^>]*)?>((?:(?!<w:r[ >]).)*?)<w:t>\\{\\{Tag\\}\\}</w:t>"));
    const auto m = middle.match(xml);
    ASSERT_TRUE(m.hasMatch()) << xml.toStdString();
    const QString rPr = m.captured(1);
    QStringList order;
    const QRegularExpression element(QStringLiteral("<(w(?:14)?:\\w+)"));
    // Each element name is kept once, in order of first appearance.
    for (auto it = element.globalMatch(rPr); it.hasNext();) {
        const QString name = it.next().captured(1);
        if (!order.contains(name))
            order << name;
    }
    // Each property sits where the schema lists it, with the w14 extension and rPrChange last.
    EXPECT_EQ(order.join(u' '),
              QStringLiteral("w:rPr w:rStyle w:rFonts w:b w:bCs w:i w:iCs w:caps w:strike w:color w:spacing w:sz "
                             "w:szCs w:highlight w:u w:lang w14:ligatures w:rPrChange"));
    // Underline was already on, so its kind stays double instead of becoming single.
    EXPECT_TRUE(rPr.contains(QStringLiteral(R"(w:u w:val="double")")));
    // The font goes into the Latin slots; the East Asian one stays.
    EXPECT_TRUE(rPr.contains(QStringLiteral(R"(w:ascii="Georgia")")));
    EXPECT_TRUE(rPr.contains(QStringLiteral(R"(w:hAnsi="Georgia")")));
    EXPECT_TRUE(rPr.contains(QStringLiteral(R"(w:eastAsia="MS Mincho")")));
    // The Latin theme attributes are dropped, since a theme attribute would win over the new name.
    EXPECT_FALSE(rPr.contains(QStringLiteral("Theme")));
    expectConsistent(*doc);
}

TEST_F(DocxFormat, NewPropertiesGoBeforeExtensionElements)
{
    // A run with bold followed by two w14 extension elements.
    const auto doc = openBody(QStringLiteral(
        R"(<w:p><w:r><w:rPr><w:b/><w14:ligatures w14:val="standard"/><w14:numForm w14:val="oldStyle"/></w:rPr><w:t>{{A}}</w:t></w:r></w:p>)"));
    FormatChange change;
    change.halfPoints = 30;
    change.color = 0x0000FF;
    change.underline = true;
    doc->setFormat(0, 5, change);
    // Colour, size and underline are inserted between w:b and the first extension; colour 0x0000FF
    // is written FF0000, and underline on is written single.
    EXPECT_TRUE(doc->documentXml().contains(
        R"(<w:rPr><w:b/><w:color w:val="FF0000"/><w:sz w:val="30"/><w:szCs w:val="30"/><w:u w:val="single"/>)"
        R"(<w14:ligatures w14:val="standard"/><w14:numForm w14:val="oldStyle"/></w:rPr>)"))
        << doc->documentXml().constData();
}

TEST_F(DocxFormat, ValueFontKeepsTheEastAsianAndComplexScriptSlots)
{
    const QString fonts = QStringLiteral(
        R"(<w:rFonts w:asciiTheme="minorHAnsi" w:hAnsiTheme="minorHAnsi" w:eastAsia="MS Mincho" w:cstheme="minorBidi"/>)");
    // A run "x{{A}}" with Latin theme fonts, an East Asian name and a complex-script theme font.
    const auto doc = openBody(QStringLiteral("<w:p><w:r><w:rPr>%1</w:rPr><w:t>x{{A}}</w:t></w:r></w:p>").arg(fonts));
    FormatChange change;
    change.name = QStringLiteral("Georgia");
    // Sets the font on the tag alone, positions 1 to 5, then replaces the tag with "Ann", which
    // keeps the tag's format.
    doc->setFormat(1, 6, change);
    doc->replace(1, 6, QStringLiteral("Ann"));
    const QByteArray xml = doc->documentXml();
    // The kept slots stay first and the new ascii and hAnsi attributes follow them.
    EXPECT_TRUE(xml.contains(R"(<w:rFonts w:eastAsia="MS Mincho" w:cstheme="minorBidi" w:ascii="Georgia" w:hAnsi="Georgia"/>)"))
        << xml.constData();
    EXPECT_EQ(doc->formatAt(1).name, QStringLiteral("Georgia"));
    // The text before the tag keeps its own fonts.
    EXPECT_TRUE(xml.contains(QStringLiteral("<w:rPr>%1</w:rPr><w:t>x</w:t>").arg(fonts).toUtf8()));
}

// The attributes of the w:rFonts of the run holding `text`, sorted.
QStringList fontsOfRunWith(const QByteArray &xml, const QString &text)
{
    // Matches a run opened as a bare "<w:r>" whose w:rFonts comes before the w:t holding exactly
    // `text`, capturing its attributes up to "/>".
    const QRegularExpression runPattern(
        QStringLiteral(R"(<w:r>(?:(?!</w:r>).)*<w:rFonts ([^/]*)/>(?:(?!</w:r>).)*<w:t>%1</w:t>)")
            .arg(QRegularExpression::escape(text)));
    const QRegularExpressionMatch m = runPattern.match(QString::fromUtf8(xml));
    // On no match it returns a one-line description, so the comparison prints what was missing.
    if (!m.hasMatch())
        return {QStringLiteral("no run with fonts holds ") + text};
    // Sorting makes the comparison independent of attribute order.
    QStringList attributes = m.captured(1).split(u' ', Qt::SkipEmptyParts);
    attributes.sort();
    return attributes;
}

TEST_F(DocxFormat, ValueFontGoesIntoTheSlotsTheValueNeeds)
{
    const QString themed = QStringLiteral(
        R"(w:asciiTheme="minorHAnsi" w:hAnsiTheme="minorHAnsi" w:eastAsiaTheme="minorEastAsia" w:cstheme="minorBidi")");
    const QString latin = QStringLiteral(R"(w:ascii="Georgia" w:hAnsi="Georgia")");
    const QString eastAsian = QStringLiteral(R"(w:eastAsia="Georgia")");
    const QString eastAsianTheme = QStringLiteral(R"(w:eastAsiaTheme="minorEastAsia")");
    const QString complex = QStringLiteral(R"(w:cs="Georgia")");
    const QString complexTheme = QStringLiteral(R"(w:cstheme="minorBidi")");
    struct Case {
        const char *what;
        QString rPr;      // run properties besides the fonts
        QString hint;
        QString value;
        QStringList fonts;
    };
    // The Latin slots always take the new name. eastAsia takes it when the value has East Asian
    // characters or the hint is eastAsia. cs takes it when the value has complex-script
    // characters, the hint is cs or the run is right-to-left. Otherwise the slot's theme attribute
    // stays.
    const QList<Case> cases = {
        {"Latin value", {}, {}, QStringLiteral("Ann"), {latin, eastAsianTheme, complexTheme}},
        {"Japanese value", {}, {}, QStringLiteral("株式会社かな"), {latin, eastAsian, complexTheme}},
        {"Korean value", {}, {}, QStringLiteral("한국"), {latin, eastAsian, complexTheme}},
        {"Arabic value", {}, {}, QStringLiteral("شركة"), {latin, eastAsianTheme, complex}},
        {"Thai value", {}, {}, QStringLiteral("บริษัท"), {latin, eastAsianTheme, complex}},
        {"mixed value", {}, {}, QStringLiteral("Ann 日本 עברית"), {latin, eastAsian, complex}},
        {"Latin value hinted complex script", {}, QStringLiteral(R"(w:hint="cs")"), QStringLiteral("Ann"),
         {latin, eastAsianTheme, complex, QStringLiteral(R"(w:hint="cs")")}},
        {"accented value hinted East Asian", {}, QStringLiteral(R"(w:hint="eastAsia")"), QStringLiteral("Zoë"),
         {latin, eastAsian, complexTheme, QStringLiteral(R"(w:hint="eastAsia")")}},
        {"Latin value in a right-to-left run", QStringLiteral("<w:rtl/>"), {}, QStringLiteral("Ann"),
         {latin, eastAsianTheme, complex}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a run whose four slots are all theme fonts, with its hint inside
        // w:rFonts and its other properties after it.
        const auto doc = openBody(QStringLiteral(R"(<w:p><w:r><w:rPr><w:rFonts %1 %2/>%3</w:rPr><w:t>{{A}}</w:t></w:r></w:p>)")
                                      .arg(themed, c.hint, c.rPr));
        FormatChange change;
        change.name = QStringLiteral("Georgia");
        doc->setFormat(0, 5, change);
        doc->replace(0, 5, c.value);
        // Joining and splitting breaks `latin`, which holds two attributes, into single ones, so
        // the list matches fontsOfRunWith's sorted output.
        QStringList expected = c.fonts.join(u' ').split(u' ');
        expected.sort();
        EXPECT_EQ(fontsOfRunWith(doc->documentXml(), c.value), expected) << doc->documentXml().constData();
        expectConsistent(*doc);
    }
}

TEST_F(DocxFormat, FontSetOnTextGoesIntoTheSlotsItsCharactersNeed)
{
    // Two runs, Latin "ab" and East Asian "日本", each with only an East Asian theme font.
    const auto doc = openBody(QStringLiteral(
        R"(<w:p><w:r><w:rPr><w:rFonts w:eastAsiaTheme="minorEastAsia"/></w:rPr><w:t>ab</w:t></w:r>)"
        R"(<w:r><w:rPr><w:rFonts w:eastAsiaTheme="minorEastAsia"/></w:rPr><w:t>日本</w:t></w:r></w:p>)"));
    FormatChange change;
    change.name = QStringLiteral("Georgia");
    // The range covers both runs, and each gets the slots its own characters need: "ab" keeps the
    // theme attribute, while "日本" gets eastAsia="Georgia".
    doc->setFormat(0, 4, change);
    const QByteArray xml = doc->documentXml();
    EXPECT_EQ(fontsOfRunWith(xml, QStringLiteral("ab")),
              QStringList({R"(w:ascii="Georgia")", R"(w:eastAsiaTheme="minorEastAsia")", R"(w:hAnsi="Georgia")"}));
    EXPECT_EQ(fontsOfRunWith(xml, QStringLiteral("日本")),
              QStringList({R"(w:ascii="Georgia")", R"(w:eastAsia="Georgia")", R"(w:hAnsi="Georgia")"}));
}

TEST_F(DocxFormat, TurningOffInheritedPropertiesWritesThemOff)
{
    // The properties turned off below come from the styles: italic and underline from Quote,
    // colour from Heading1, highlight from Strong.
    const auto doc = openBody(
        R"(<w:p><w:pPr><w:pStyle w:val="Quote"/></w:pPr><w:r><w:rPr><w:rStyle w:val="Strong"/></w:rPr><w:t>x</w:t></w:r></w:p>)",
        kStyles, kTheme);
    FormatChange off;
    off.bold = false;
    off.italic = false;
    off.underline = false;
    off.highlightIndex = 0;
    // kAutoColor counts as a value to write, so the inherited style colour is replaced rather than
    // kept.
    off.color = kAutoColor;
    doc->setFormat(0, 1, off);
    const CharFormat f = doc->formatAt(0);
    EXPECT_FALSE(f.bold || f.italic || f.underline);
    EXPECT_EQ(f.highlightIndex, 0);
    EXPECT_EQ(f.color, kAutoColor);
}

TEST_F(DocxFormat, FormattingAParagraphMarkFormatsTheMark)
{
    const auto doc = openBody(
        R"(<w:p><w:pPr><w:jc w:val="right"/><w:sectPr/></w:pPr><w:r><w:t>ab</w:t></w:r></w:p><w:p/>)");
    FormatChange bold;
    bold.bold = true;
    // Positions 1 and 2 are "b" and the first paragraph's mark; position 3, the empty second
    // paragraph's mark, is outside the range.
    doc->setFormat(1, 3, bold);
    EXPECT_FALSE(doc->formatAt(0).bold);
    EXPECT_TRUE(doc->formatAt(1).bold);
    EXPECT_TRUE(doc->formatAt(2).bold);
    EXPECT_FALSE(doc->formatAt(3).bold);
    const QString xml = QString::fromUtf8(doc->documentXml()).replace(QStringLiteral(" />"), QStringLiteral("/>"));
    // The mark's properties go into a w:rPr inside w:pPr, after w:jc and before w:sectPr.
    EXPECT_TRUE(xml.contains(QStringLiteral(R"(<w:jc w:val="right"/><w:rPr><w:b/><w:bCs/></w:rPr><w:sectPr/>)")))
        << xml.toStdString();
}

} // namespace
