/*
 * Renders a .docx main story as one RTF document. RtfRenderer is a StoryVisitor: walkStory calls
 * it for paragraphs, text, special characters and table parts, and it appends RTF control words to
 * body_. Fonts and colors are collected into lists as formats are written, and only document()
 * turns them into the font and color tables at the head. A paragraph's \par is held back in
 * pendingParagraph_ until something follows, so a cell end can close its last paragraph with \cell
 * instead. writeDocxAsRtf builds the renderer, renders the first section's header and footer,
 * walks the body, then assembles and writes the result.
 */
#include "engine/word/docx/docx_rtf_writer.h"

#include "common/color_table.h"
#include "common/qm_error.h"
#include "engine/word/docx/docx_package.h"
#include "engine/word/docx/docx_rtf_layout.h"
#include "engine/word/docx/docx_styles.h"
#include "engine/word/docx/docx_xml.h"
#include "engine/word/docx/story_walker.h"
#include "engine/word/file_output.h"

#include <QHash>
#include <QSet>
#include <cstring>
#include <vector>

namespace {

// 1440 twips per inch over 96 pixels per inch gives 15; 914400 EMU per inch over 1440 twips gives
// 635 below.
constexpr int kTwipsPerPixel = 15;
constexpr int kEmuPerTwip = 635;
// Cell width in twips used when neither the grid nor a dxa w:tcW gives one.
constexpr int kDefaultCellWidth = 2000;
// RTF cannot share one picture between places, and whoever shows the
// rendering decodes each copy: past these totals a picture is written as an
// empty frame of its size, so a document repeating a large picture many times
// still renders in bounded time and memory.
constexpr qint64 kPictureBytesBudget = 32ll << 20;
constexpr qint64 kPicturePixelsBudget = 64ll << 20;

void appendEscaped(QByteArray &out, QStringView text)
{
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c == u'\\' || c == u'{' || c == u'}') {
            out += '\\';
            out += char(c);
        } else if (c >= 0x20 && c < 0x80) {
            out += char(c);
        } else {
            out += "\\u" + QByteArray::number(qint16(c)) + '?';
        }
    }
}

// A recognised picture: its bytes, the RTF blip word for its kind and its size in pixels; a null
// kind means the bytes were not recognised.
struct Picture {
    QByteArray data;
    const char *kind = nullptr;
    int width = 0;
    int height = 0;
};

// Reads `bytes` bytes at `at` as an unsigned big-endian number, e.g. 00 00 01 E0 gives 480; the
// caller must keep at + bytes within the data.
quint32 bigEndian(const QByteArray &d, int at, int bytes)
{
    quint32 v = 0;
    for (int i = 0; i < bytes; ++i)
        v = (v << 8) | quint8(d[at + i]);
    return v;
}

// PNG and JPEG pictures with their size in pixels; nothing for other kinds.
Picture identify(const QByteArray &data)
{
    Picture p;
    // The width and height of a PNG sit in IHDR at offsets 16 and 20, after the 8-byte signature
    // and the chunk's length and type; size > 24 keeps both inside the data.
    if (data.startsWith("\x89PNG") && data.size() > 24) {
        p = {data, "\\pngblip", int(bigEndian(data, 16, 4)), int(bigEndian(data, 20, 4))};
    } else if (data.startsWith("\xFF\xD8")) {
        p = {data, "\\jpegblip", 0, 0};
        // i + 9 < size keeps bytes i through i + 8 readable, which covers the segment length and
        // the frame's height and width.
        for (int i = 2; i + 9 < data.size();) {
            if (quint8(data[i]) != 0xFF) {
                ++i;
                continue;
            }
            const quint8 marker = quint8(data[i + 1]);
            // Frame header markers lie in C0–CF; C4, C8 and CC in that range are other segments.
            // After the marker come two length bytes and one precision byte, so height is at i + 5
            // and width at i + 7.
            if ((marker >= 0xC0 && marker <= 0xCF) && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
                p.height = int(bigEndian(data, i + 5, 2));
                p.width = int(bigEndian(data, i + 7, 2));
                break;
            }
            // Skips the marker plus the segment length, which counts its own two bytes, so i
            // always moves forward.
            i += 2 + int(bigEndian(data, i + 2, 2));
        }
    }
    return p;
}

// Writes RTF while walkStory drives it; tables_ is a stack of open tables whose depth decides
// \intbl, \itap and the nested-row words.
class RtfRenderer : public StoryVisitor {
public:
    RtfRenderer(const DocxStyles &styles, const DocxPackage &package, pugi::xml_node body)
        : styles_(styles), package_(package), layout_(package), page_(layout_.page(body))
    {
        // Only internal relationships are kept, so a lookup of a hyperlink or other external id
        // yields an empty target.
        for (const auto &rel : package.documentRelationships()) {
            if (!rel.external)
                targets_.insert(rel.id, rel.target);
        }
        // Index 0 is the auto color: document() writes it as the empty first entry and colorIndex
        // starts its search at 1.
        colors_.push_back(kAutoColor);
        // A section that does not run on continuously starts on a new page.
        const pugi::xpath_node_set sections = body.select_nodes(".//w:sectPr");
        // Each sectPr except the last ends a section, and the next sectPr's w:type says how the
        // following section starts; a missing type counts as a new page. With three sectPr and the
        // second "continuous", only the paragraph holding the second is marked.
        for (std::size_t i = 0; i + 1 < sections.size(); ++i) {
            const pugi::xml_node next = sections[i + 1].node();
            if (QByteArray(next.child("w:type").attribute("w:val").value()) != "continuous")
                sectionEnds_.insert(docx::ancestor(sections[i].node(), "w:p").internal_object());
        }
    }

    // Renders the first section's header and footer: shown on the page, never
    // part of the main story's text.
    void headerAndFooter(pugi::xml_node body)
    {
        // The first sectPr in document order belongs to the first section; without one, sect is
        // null and no header or footer is written.
        const pugi::xml_node sect = body.find_node([](pugi::xml_node n) { return !std::strcmp(n.name(), "w:sectPr"); });
        flushParagraph();
        // The first page shows the first-page ones when the section has them
        // apart, otherwise the default ones.
        const pugi::xml_node titlePg = sect.child("w:titlePg");
        const bool firstPage = titlePg && docx::onOff(titlePg);
        const QByteArray wanted = firstPage ? "first" : "default";
        if (firstPage)
            headers_ += "\\titlepg";
        const pugi::xml_node margins = sect.child("w:pgMar");
        // Header and footer distances from the page edge become \headery and \footery, with
        // negatives raised to 0.
        for (const char *distance : {"header", "footer"}) {
            const pugi::xml_attribute value = margins.attribute((QByteArray("w:") + distance).constData());
            if (value)
                headers_ += "\\" + QByteArray(distance) + 'y' + QByteArray::number(qMax(0, value.as_int()));
        }
        headers_ += '\n';
        // For each kind the last reference whose type matches wins, and a reference without a type
        // counts as "default".
        for (const auto &[reference, word] : {std::pair{"w:headerReference", "header"}, std::pair{"w:footerReference", "footer"}}) {
            pugi::xml_node chosen;
            for (pugi::xml_node r : sect.children(reference)) {
                const QByteArray type = r.attribute("w:type").value();
                if ((type.isEmpty() ? QByteArray("default") : type) == wanted)
                    chosen = r;
            }
            const QString target = targets_.value(docx::attr(chosen, "r:id"));
            if (target.isEmpty())
                continue;
            pugi::xml_document part;
            // A non-empty result from docx::parse means the part could not be read, and it is
            // skipped.
            if (!docx::parse(part, package_.read(target).value_or(QByteArray()), package_.path(), target).isEmpty())
                continue;
            // The part is walked into an empty body_ and table stack, then swapped back, so `main`
            // ends up holding the part's RTF. lastRun_ is cleared both times so a cached run
            // format never crosses stories.
            QByteArray main;
            std::swap(main, body_);
            std::vector<OpenTable> tables;
            std::swap(tables, tables_);
            lastRun_ = pugi::xml_node();
            walkStory(part.document_element(), *this, package_.path());
            flushParagraph();
            std::swap(main, body_);
            std::swap(tables, tables_);
            lastRun_ = pugi::xml_node();
            // With a title page, \headerf and \footerf carry the first-page parts.
            headers_ += "{\\" + QByteArray(word) + (firstPage ? "f " : " ") + main + "}\n";
        }
    }

    // Must come after every walk, since the font and color tables hold only what rendering has
    // collected. Colors are stored red in the low byte, so 0x0000FF gives \red255\green0\blue0.
    QByteArray document()
    {
        flushParagraph();
        QByteArray head = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl";
        for (int i = 0; i < fonts_.size(); ++i) {
            head += "{\\f" + QByteArray::number(i) + "\\fnil ";
            appendEscaped(head, fonts_[i]);
            head += ";}";
        }
        head += "}\n{\\colortbl;";
        for (std::size_t i = 1; i < colors_.size(); ++i) {
            const quint32 c = colors_[i];
            head += "\\red" + QByteArray::number(c & 0xFF) + "\\green"
                + QByteArray::number((c >> 8) & 0xFF) + "\\blue" + QByteArray::number((c >> 16) & 0xFF) + ';';
        }
        head += "}\n\\paperw" + QByteArray::number(page_.width) + "\\paperh" + QByteArray::number(page_.height)
            + "\\margl" + QByteArray::number(page_.left) + "\\margr" + QByteArray::number(page_.right)
            + "\\margt" + QByteArray::number(page_.top) + "\\margb" + QByteArray::number(page_.bottom) + "\n";
        return head + headers_ + body_ + "}\n";
    }

    // Flushes the previous \par first, then \pard\plain resets paragraph and character state so
    // nothing carries over from the previous paragraph.
    void paragraphStart(pugi::xml_node p, bool) override
    {
        flushParagraph();
        body_ += "\\pard\\plain";
        const int depth = int(tables_.size());
        if (depth > 0)
            body_ += "\\intbl";
        if (depth > 1)
            body_ += "\\itap" + QByteArray::number(depth);
        const QString jc = styles_.alignment(p);
        if (jc == QLatin1String("center"))
            body_ += "\\qc";
        else if (jc == QLatin1String("right") || jc == QLatin1String("end"))
            body_ += "\\qr";
        else if (jc == QLatin1String("both") || jc == QLatin1String("distribute"))
            body_ += "\\qj";
        paragraphLayout(layout_.paragraph(p));
        // The break is checked before this paragraph can set newPage_, so a section's last
        // paragraph does not break itself; the next one outside any table gets \pagebb.
        if (newPage_ && tables_.empty()) {
            body_ += "\\pagebb";
            newPage_ = false;
        }
        if (sectionEnds_.contains(p.internal_object()))
            newPage_ = true;
        // The mark's format: what an empty paragraph's height comes from.
        const pugi::xml_node markProps = p.child("w:pPr").child("w:rPr");
        const CharFormat mark = styles_.format(markProps, p);
        body_ += characterFormat(mark, layout_.run(markProps, p));
        body_ += ' ';
        // Forces the next run to rebuild its format string.
        lastRun_ = pugi::xml_node();
        label(p, mark);
    }

    // The \par is written only when the next paragraph, table or document() flushes it, or dropped
    // by cellEnd.
    void paragraphEnd(pugi::xml_node, bool) override { pendingParagraph_ = true; }

    // Each text piece is its own group, opened with the run's cached format.
    void text(pugi::xml_node t, const QString &s) override
    {
        openRun(t.parent());
        appendEscaped(body_, s);
        body_ += '}';
    }

    // Maps each special character walkStory reports to its RTF word, e.g. 0x1E to a nonbreaking
    // hyphen and 0x1F to an optional one; 0x01 embeds a picture and 0x02 writes nothing inside its
    // group.
    void object(pugi::xml_node e, QChar ch) override
    {
        openRun(e.parent());
        switch (ch.unicode()) {
        case u'\t': body_ += "\\tab "; break;
        case u'\f': body_ += "\\page "; break;
        case 0x1E: body_ += "\\_"; break;
        case 0x1F: body_ += "\\-"; break;
        case 0x01: picture(e); break;
        case 0x02: break;
        case u'\v':
        case 0x0E: body_ += "\\line "; break;
        default: appendEscaped(body_, QString(ch)); break;
        }
        body_ += '}';
    }

    // Rows include those inside w:sdt so their count matches what cell() is given; the grid holds
    // column widths in twips.
    void tableStart(pugi::xml_node tbl) override
    {
        flushParagraph();
        OpenTable t;
        t.tbl = tbl;
        t.layout = layout_.table(tbl);
        for (pugi::xml_node tr : members(tbl, "w:tr"))
            t.rows.push_back(tr);
        for (pugi::xml_node col : tbl.child("w:tblGrid").children("w:gridCol"))
            t.grid.push_back(docx::attr(col, "w:w").toInt());
        tables_.push_back(std::move(t));
    }

    void cellStart(pugi::xml_node tc) override
    {
        OpenTable &t = tables_.back();
        // A cell whose parent or grandparent is not the current row starts a new row. Only a
        // top-level table writes its row definition here; a nested one writes it in rowEnd inside
        // \nesttableprops.
        if (tc.parent() != t.row && tc.parent().parent() != t.row) {
            t.row = docx::ancestor(tc, "w:tr");
            ++t.rowIndex;
            if (tables_.size() == 1)
                body_ += rowDefinition(t);
        }
    }

    void cellEnd(pugi::xml_node, pugi::xml_node) override
    {
        // The cell's last paragraph ends with \cell or \nestcell instead of \par.
        pendingParagraph_ = false;
        body_ += tables_.size() > 1 ? "\\nestcell\n" : "\\cell\n";
    }

    void rowEnd(pugi::xml_node, pugi::xml_node) override
    {
        if (tables_.size() > 1)
            body_ += "{\\*\\nesttableprops " + rowDefinition(tables_.back()) + "\\nestrow}{\\nonesttables\\par}\n";
        else
            body_ += "\\row\n";
    }

    void tableEnd(pugi::xml_node) override
    {
        tables_.pop_back();
    }

private:
    void flushParagraph()
    {
        if (pendingParagraph_)
            body_ += "\\par\n";
        pendingParagraph_ = false;
    }

    // Linear search; the first font used becomes f0, the \deff0 default.
    int fontIndex(const QString &name)
    {
        int i = int(fonts_.indexOf(name));
        if (i < 0) {
            fonts_.push_back(name);
            i = int(fonts_.size()) - 1;
        }
        return i;
    }

    // Returns the existing index or appends the color, so each color appears once in the table.
    int colorIndex(quint32 color)
    {
        for (std::size_t i = 1; i < colors_.size(); ++i) {
            if (colors_[i] == color)
                return int(i);
        }
        colors_.push_back(color);
        return int(colors_.size()) - 1;
    }

    QByteArray characterFormat(const CharFormat &f, const docxrtf::RunExtras &x)
    {
        QByteArray out = "\\f" + QByteArray::number(fontIndex(f.name)) + "\\fs" + QByteArray::number(f.halfPoints);
        if (f.bold) out += "\\b";
        if (f.italic) out += "\\i";
        if (f.underline) out += "\\ul";
        if (f.strike) out += "\\strike";
        if (x.caps) out += "\\caps";
        if (x.smallCaps) out += "\\scaps";
        if (x.hidden) out += "\\v";
        if (x.vertical > 0) out += "\\super";
        if (x.vertical < 0) out += "\\sub";
        if (f.color != kAutoColor)
            out += "\\cf" + QByteArray::number(colorIndex(f.color));
        // A highlight takes precedence over run shading; only one background word is written.
        if (f.highlightIndex > 0)
            out += "\\highlight" + QByteArray::number(colorIndex(ColorIndexToColor(f.highlightIndex)));
        else if (x.shading != kAutoColor)
            out += "\\chcbpat" + QByteArray::number(colorIndex(x.shading));
        return out;
    }

    // Opens a group carrying the format of `run`.
    void openRun(pugi::xml_node run)
    {
        // The format string is rebuilt only when the run changes, so the many text and object
        // pieces of one run share it.
        if (run != lastRun_) {
            lastRun_ = run;
            const pugi::xml_node rPr = run.child("w:rPr");
            const pugi::xml_node p = docx::ancestor(run, "w:p");
            runFormat_ = characterFormat(styles_.format(rPr, p), layout_.run(rPr, p)) + ' ';
        }
        body_ += '{';
        body_ += runFormat_;
    }

    // Zero or negative width means no border and yields nothing; the width is clamped into 1–255.
    QByteArray borderWords(const docxrtf::Border &b)
    {
        if (b.width <= 0)
            return {};
        QByteArray out = b.doubleLine ? "\\brdrdb" : "\\brdrs";
        out += "\\brdrw" + QByteArray::number(qBound(1, b.width, 255));
        if (b.color != kAutoColor)
            out += "\\brdrcf" + QByteArray::number(colorIndex(b.color));
        return out;
    }

    void paragraphLayout(const docxrtf::ParagraphLayout &l)
    {
        // Zero values are left out.
        auto put = [this](const char *word, int value) {
            if (value)
                body_ += word + QByteArray::number(value);
        };
        put("\\li", l.left);
        put("\\ri", l.right);
        put("\\fi", l.firstLine);
        put("\\sb", l.before);
        put("\\sa", l.after);
        // Auto spacing of 240 is single spacing and writes nothing; 360 gives \sl360\slmult1. "At
        // least" writes a positive \sl and "exactly" a negative one.
        if (l.lineRule == 'a' && l.line != 240)
            body_ += "\\sl" + QByteArray::number(l.line) + "\\slmult1";
        else if (l.lineRule == 'l')
            body_ += "\\sl" + QByteArray::number(l.line) + "\\slmult0";
        else if (l.lineRule == 'e')
            body_ += "\\sl-" + QByteArray::number(l.line) + "\\slmult0";
        if (l.keepNext) body_ += "\\keepn";
        if (l.pageBreakBefore) body_ += "\\pagebb";
        if (l.shading != kAutoColor)
            body_ += "\\cbpat" + QByteArray::number(colorIndex(l.shading));
        const std::pair<const char *, const docxrtf::Border *> sides[] = {
            {"\\brdrt", &l.top}, {"\\brdrb", &l.bottom}, {"\\brdrl", &l.left_}, {"\\brdrr", &l.right_}};
        for (const auto &[word, b] : sides)
            if (b->width > 0)
                body_ += word + borderWords(*b);
        // The alignment and leader words go before each \tx; a left tab writes only its position.
        for (const docxrtf::TabStop &t : l.tabs) {
            if (t.kind == 'c') body_ += "\\tqc";
            if (t.kind == 'r') body_ += "\\tqr";
            if (t.kind == 'd') body_ += "\\tqdec";
            if (t.leader == '.') body_ += "\\tldot";
            if (t.leader == '-') body_ += "\\tlhyph";
            if (t.leader == '_') body_ += "\\tlul";
            body_ += "\\tx" + QByteArray::number(t.position);
        }
    }

    // A list label: shown before the paragraph's text, never part of it.
    void label(pugi::xml_node p, const CharFormat &mark)
    {
        // An empty label writes nothing, whatever its tab flag says. Otherwise the text is written
        // in a \listtext group formatted like the mark, in the label's own font when it has one,
        // with no run extras, and ended by a tab, a space or nothing.
        const docxrtf::Label l = layout_.label(p);
        if (l.text.isEmpty() && !l.tab)
            return;
        if (l.text.isEmpty())
            return;
        CharFormat f = mark;
        if (!l.font.isEmpty())
            f.name = l.font;
        body_ += "{\\listtext\\pard\\plain " + characterFormat(f, {}) + ' ';
        appendEscaped(body_, l.text);
        body_ += l.tab ? "\\tab}" : l.space ? " }" : "}";
    }

    // Children named `name`, plus those inside a w:sdt's w:sdtContent one level down.
    static std::vector<pugi::xml_node> members(pugi::xml_node parent, const char *name)
    {
        std::vector<pugi::xml_node> out;
        for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling()) {
            if (!std::strcmp(c.name(), name))
                out.push_back(c);
            else if (!std::strcmp(c.name(), "w:sdt"))
                for (pugi::xml_node inner : c.child("w:sdtContent").children(name))
                    out.push_back(inner);
        }
        return out;
    }

    // rowIndex is -1 until cellStart meets the first row.
    struct OpenTable {
        pugi::xml_node tbl;
        std::vector<pugi::xml_node> rows;
        std::vector<int> grid;
        docxrtf::TableLayout layout;
        pugi::xml_node row;
        int rowIndex = -1;
    };

    // \trleft is the indent less the left cell margin, and each \cellx is a running right edge
    // from it. With indent 0, margin 108 and a first grid column of 3000, \trleft-108 is followed
    // by \cellx2892.
    QByteArray rowDefinition(const OpenTable &t)
    {
        const docxrtf::TableLayout &l = t.layout;
        QByteArray out = "\\trowd\\trgaph" + QByteArray::number(l.marginLeft) + "\\trleft"
            + QByteArray::number(l.indent - l.marginLeft);
        if (l.alignment == 'c') out += "\\trqc";
        if (l.alignment == 'r') out += "\\trqr";
        const pugi::xml_node trPr = t.row.child("w:trPr");
        if (const pugi::xml_node h = trPr.child("w:trHeight")) {
            const int height = docx::attr(h, "w:val").toInt();
            if (height > 0)
                out += "\\trrh" + QByteArray(QByteArray(h.attribute("w:hRule").value()) == "exact" ? "-" : "")
                    + QByteArray::number(height);
        }
        out += "\\trpaddl" + QByteArray::number(l.marginLeft) + "\\trpaddr" + QByteArray::number(l.marginRight)
            + "\\trpaddfl3\\trpaddfr3";
        // Grid columns skipped by w:gridBefore add their widths before the first cell's edge.
        std::size_t column = size_t(qMax(0, docx::attr(trPr.child("w:gridBefore"), "w:val").toInt()));
        int right = l.indent - l.marginLeft;
        for (std::size_t k = 0; k < column && k < t.grid.size(); ++k)
            right += t.grid[k];
        const std::vector<pugi::xml_node> cells = members(t.row, "w:tc");
        const int columns = qMax(int(t.grid.size()), 1);
        for (pugi::xml_node tc : cells) {
            // The cell layout gets the grid column where the cell starts, before the span advances
            // it.
            const docxrtf::CellLayout c = layout_.cell(t.tbl, tc, t.rowIndex, int(t.rows.size()), int(column), columns);
            int width = 0;
            // A span takes that many grid columns while the grid lasts; without a width from them
            // a dxa w:tcW is used, then kDefaultCellWidth.
            for (int k = 0; k < c.span && column < t.grid.size(); ++k)
                width += t.grid[column++];
            if (width <= 0) {
                const pugi::xml_node tcW = tc.child("w:tcPr").child("w:tcW");
                width = QByteArray(tcW.attribute("w:type").value()) == "dxa" ? docx::attr(tcW, "w:w").toInt() : 0;
            }
            if (c.merge == 'f') out += "\\clvmgf";
            if (c.merge == 'c') out += "\\clvmrg";
            if (c.vertical == 'c') out += "\\clvertalc";
            if (c.vertical == 'b') out += "\\clvertalb";
            const std::pair<const char *, const docxrtf::Border *> sides[] = {
                {"\\clbrdrt", &c.top}, {"\\clbrdrl", &c.left}, {"\\clbrdrb", &c.bottom}, {"\\clbrdrr", &c.right}};
            for (const auto &[word, b] : sides)
                if (b->width > 0)
                    out += word + borderWords(*b);
            if (c.shading != kAutoColor)
                out += "\\clcbpat" + QByteArray::number(colorIndex(c.shading));
            right += width > 0 ? width : kDefaultCellWidth;
            out += "\\cellx" + QByteArray::number(right);
        }
        return out + '\n';
    }

    void picture(pugi::xml_node e)
    {
        // DrawingML pictures name their part in r:embed, VML ones in r:id. An unknown kind or a
        // zero size writes nothing.
        pugi::xml_node blip = e.find_node([](pugi::xml_node n) {
            return !std::strcmp(n.name(), "a:blip") || !std::strcmp(n.name(), "v:imagedata");
        });
        const char *idName = !std::strcmp(blip.name(), "a:blip") ? "r:embed" : "r:id";
        const QString target = targets_.value(docx::attr(blip, idName));
        if (target.isEmpty())
            return;
        const Picture p = identify(package_.read(target).value_or(QByteArray()));
        if (!p.kind || p.width <= 0 || p.height <= 0)
            return;
        const pugi::xml_node extent = e.find_node([](pugi::xml_node n) {
            return !std::strcmp(n.name(), "wp:extent");
        });
        // Without wp:extent the shown size comes from pixels: 640×480 gives 9600×7200 twips; with
        // it, a cx of 6096000 EMU gives 9600.
        qint64 goalW = qint64(p.width) * kTwipsPerPixel;
        qint64 goalH = qint64(p.height) * kTwipsPerPixel;
        if (extent) {
            goalW = QByteArray(extent.attribute("cx").value()).toLongLong() / kEmuPerTwip;
            goalH = QByteArray(extent.attribute("cy").value()).toLongLong() / kEmuPerTwip;
        }
        body_ += "{\\pict";
        body_ += p.kind;
        body_ += "\\picw" + QByteArray::number(p.width) + "\\pich" + QByteArray::number(p.height)
            + "\\picwgoal" + QByteArray::number(goalW) + "\\pichgoal" + QByteArray::number(goalH) + '\n';
        const qint64 pixels = qint64(p.width) * p.height;
        // Over either remaining budget the group keeps its size words but no data. Only written
        // pictures spend budget, so a later smaller picture may still fit.
        if (p.data.size() <= pictureBytesLeft_ && pixels <= picturePixelsLeft_) {
            pictureBytesLeft_ -= p.data.size();
            picturePixelsLeft_ -= pixels;
            const QByteArray hex = p.data.toHex();
            // Hex goes out 128 characters (64 bytes) per line.
            for (qsizetype i = 0; i < hex.size(); i += 128) {
                body_ += QByteArrayView(hex).sliced(i, std::min<qsizetype>(128, hex.size() - i));
                body_ += '\n';
            }
        }
        body_ += '}';
    }

    const DocxStyles &styles_;
    const DocxPackage &package_;
    QHash<QString, QString> targets_;
    QByteArray body_;
    QStringList fonts_;
    std::vector<quint32> colors_;
    pugi::xml_node lastRun_;
    QByteArray runFormat_;
    docxrtf::Layout layout_;
    docxrtf::Page page_;
    std::vector<OpenTable> tables_;
    QByteArray headers_;
    QSet<const void *> sectionEnds_;   // paragraphs after which a new page starts
    bool newPage_ = false;
    bool pendingParagraph_ = false;
    qint64 pictureBytesLeft_ = kPictureBytesBudget;
    qint64 picturePixelsLeft_ = kPicturePixelsBudget;
};

} // namespace

// The header and footer are rendered first, while body_ is still empty, and document() comes last
// so the tables hold every font and color used.
void writeDocxAsRtf(pugi::xml_node body, const DocxStyles &styles, const DocxPackage &package,
                    const QString &path)
{
    RtfRenderer renderer(styles, package, body);
    renderer.headerAndFooter(body);
    walkStory(body, renderer, package.path());
    const QByteArray rtf = renderer.document();
    writeBytes(path, rtf);
}
