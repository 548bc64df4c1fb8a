#include "engine/word/docx/docx_rtf_writer.h"

#include "common/color_table.h"
#include "common/qm_error.h"
#include "engine/word/docx/docx_package.h"
#include "engine/word/docx/docx_styles.h"
#include "engine/word/docx/docx_xml.h"
#include "engine/word/docx/story_walker.h"

#include <QHash>
#include <QSaveFile>
#include <cstring>
#include <vector>

namespace {

constexpr int kTwipsPerPixel = 15;
constexpr int kEmuPerTwip = 635;
constexpr int kDefaultCellWidth = 2000;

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

struct Picture {
    QByteArray data;
    const char *kind = nullptr;
    int width = 0;
    int height = 0;
};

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
    if (data.startsWith("\x89PNG") && data.size() > 24) {
        p = {data, "\\pngblip", int(bigEndian(data, 16, 4)), int(bigEndian(data, 20, 4))};
    } else if (data.startsWith("\xFF\xD8")) {
        p = {data, "\\jpegblip", 0, 0};
        for (int i = 2; i + 9 < data.size();) {
            if (quint8(data[i]) != 0xFF) {
                ++i;
                continue;
            }
            const quint8 marker = quint8(data[i + 1]);
            if ((marker >= 0xC0 && marker <= 0xCF) && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
                p.height = int(bigEndian(data, i + 5, 2));
                p.width = int(bigEndian(data, i + 7, 2));
                break;
            }
            i += 2 + int(bigEndian(data, i + 2, 2));
        }
    }
    return p;
}

class RtfRenderer : public StoryVisitor {
public:
    RtfRenderer(const DocxStyles &styles, const DocxPackage &package)
        : styles_(styles), package_(package)
    {
        for (const auto &rel : package.documentRelationships()) {
            if (!rel.external)
                targets_.insert(rel.id, rel.target);
        }
        colors_.push_back(kAutoColor);
    }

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
        head += "}\n";
        return head + body_ + "}\n";
    }

    void paragraphStart(pugi::xml_node p) override
    {
        flushParagraph();
        body_ += "\\pard\\plain";
        if (tableDepth_ > 0)
            body_ += "\\intbl";
        const QString jc = styles_.alignment(p);
        if (jc == QLatin1String("center"))
            body_ += "\\qc";
        else if (jc == QLatin1String("right") || jc == QLatin1String("end"))
            body_ += "\\qr";
        else if (jc == QLatin1String("both") || jc == QLatin1String("distribute"))
            body_ += "\\qj";
        body_ += ' ';
    }

    void paragraphEnd(pugi::xml_node) override { pendingParagraph_ = true; }

    void text(pugi::xml_node t, const QString &s) override
    {
        openRun(t.parent());
        appendEscaped(body_, s);
        body_ += '}';
    }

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

    void tableStart(pugi::xml_node) override
    {
        if (++tableDepth_ == 1)
            flushParagraph();
    }

    void cellStart(pugi::xml_node tc) override
    {
        if (tableDepth_ == 1 && tc.parent() != row_) {
            row_ = tc.parent();
            rowDefinition(docx::ancestor(tc, "w:tbl"), row_);
        }
    }

    void cellEnd(pugi::xml_node, pugi::xml_node) override
    {
        if (tableDepth_ == 1) {
            pendingParagraph_ = false;
            body_ += "\\cell\n";
        }
    }

    void rowEnd(pugi::xml_node, pugi::xml_node) override
    {
        if (tableDepth_ == 1)
            body_ += "\\row\n";
    }

    void tableEnd(pugi::xml_node) override
    {
        if (--tableDepth_ == 0)
            row_ = pugi::xml_node();
    }

private:
    void flushParagraph()
    {
        if (pendingParagraph_)
            body_ += "\\par\n";
        pendingParagraph_ = false;
    }

    int fontIndex(const QString &name)
    {
        int i = int(fonts_.indexOf(name));
        if (i < 0) {
            fonts_.push_back(name);
            i = int(fonts_.size()) - 1;
        }
        return i;
    }

    int colorIndex(quint32 color)
    {
        for (std::size_t i = 1; i < colors_.size(); ++i) {
            if (colors_[i] == color)
                return int(i);
        }
        colors_.push_back(color);
        return int(colors_.size()) - 1;
    }

    // Opens a group carrying the format of `run`.
    void openRun(pugi::xml_node run)
    {
        if (run != lastRun_) {
            lastRun_ = run;
            const CharFormat f = styles_.format(run.child("w:rPr"), docx::ancestor(run, "w:p"));
            runFormat_ = "\\f" + QByteArray::number(fontIndex(f.name)) + "\\fs"
                + QByteArray::number(f.halfPoints);
            if (f.bold) runFormat_ += "\\b";
            if (f.italic) runFormat_ += "\\i";
            if (f.underline) runFormat_ += "\\ul";
            if (f.strike) runFormat_ += "\\strike";
            if (f.color != kAutoColor)
                runFormat_ += "\\cf" + QByteArray::number(colorIndex(f.color));
            if (f.highlightIndex > 0)
                runFormat_ += "\\highlight" + QByteArray::number(colorIndex(ColorIndexToColor(f.highlightIndex)));
            runFormat_ += ' ';
        }
        body_ += '{';
        body_ += runFormat_;
    }

    void rowDefinition(pugi::xml_node tbl, pugi::xml_node tr)
    {
        std::vector<int> grid;
        for (pugi::xml_node col : tbl.child("w:tblGrid").children("w:gridCol"))
            grid.push_back(docx::attr(col, "w:w").toInt());
        body_ += "\\trowd\\trgaph108";
        int right = 0;
        std::size_t column = 0;
        std::vector<pugi::xml_node> cells;
        for (pugi::xml_node tc = tr.first_child(); tc; tc = tc.next_sibling()) {
            if (!std::strcmp(tc.name(), "w:tc"))
                cells.push_back(tc);
            else if (!std::strcmp(tc.name(), "w:sdt"))
                for (pugi::xml_node inner : tc.child("w:sdtContent").children("w:tc"))
                    cells.push_back(inner);
        }
        for (pugi::xml_node tc : cells) {
            const pugi::xml_node tcPr = tc.child("w:tcPr");
            const int span = std::max(1, docx::attr(tcPr.child("w:gridSpan"), "w:val").toInt());
            int width = 0;
            for (int k = 0; k < span && column < grid.size(); ++k)
                width += grid[column++];
            if (width <= 0) {
                const pugi::xml_node tcW = tcPr.child("w:tcW");
                width = QByteArray(tcW.attribute("w:type").value()) == "dxa"
                    ? docx::attr(tcW, "w:w").toInt() : 0;
            }
            right += width > 0 ? width : kDefaultCellWidth;
            body_ += "\\cellx" + QByteArray::number(right);
        }
        body_ += '\n';
    }

    void picture(pugi::xml_node e)
    {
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
        const QByteArray hex = p.data.toHex();
        for (qsizetype i = 0; i < hex.size(); i += 128) {
            body_ += hex.mid(i, 128);
            body_ += '\n';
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
    pugi::xml_node row_;
    int tableDepth_ = 0;
    bool pendingParagraph_ = false;
};

} // namespace

void writeDocxAsRtf(pugi::xml_node body, const DocxStyles &styles, const DocxPackage &package,
                    const QString &path)
{
    RtfRenderer renderer(styles, package);
    walkStory(body, renderer, package.path());
    const QByteArray rtf = renderer.document();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(rtf) != rtf.size() || !file.commit())
        throw QmError(QStringLiteral("Cannot write \"%1\": %2.").arg(path, file.errorString()));
}
