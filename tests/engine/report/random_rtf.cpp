#include "random_templates.h"

#include <QFile>
#include <QHash>
#include <vector>

namespace {

// The header's fonts: 0 the default (no character set: the document's code
// page), 1 Shift-JIS, 2 Cyrillic.
QByteArray fileHeader(int ansiCodePage)
{
    return "{\\rtf1\\ansi\\ansicpg" + QByteArray::number(ansiCodePage)
        + "\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fcharset128 MS Mincho;}"
          "{\\f2\\fcharset204 Arial Cyr;}}{\\colortbl;\\red255\\green0\\blue0;}\n";
}

// The bytes of the few characters beyond ASCII the random text holds, in
// code pages 1252, 1251 and 932.
QByteArray encodedIn(int codePage, QChar c)
{
    static const QHash<QChar, QByteArray> westEuropean = {{QChar(0xE9), "\\'e9"}, {QChar(0x20AC), "\\'80"}};
    static const QHash<QChar, QByteArray> cyrillic = {
        {QChar(0x0416), "\\'c6"}, {QChar(0x0434), "\\'e4"}, {QChar(0x20AC), "\\'88"},
    };
    static const QHash<QChar, QByteArray> shiftJis = {
        {QChar(0x65E5), "\\'93\\'fa"}, {QChar(0x672C), "\\'96\\'7b"}, {QChar(0x4ED8), "\\'95\\'74"},
    };
    return (codePage == 1252 ? westEuropean : codePage == 1251 ? cyrillic : shiftJis).value(c);
}

// Writes one story: the main text, or a header (which has no sections).
class RtfWriter {
public:
    RtfWriter(RandomSource &random, const QString &left, const QString &right, int ansiCodePage,
              bool sections)
        : r(random), left(left), right(right), ansiCodePage_(ansiCodePage), sections_(sections) {}

    // `leading`, when given, is the content of a first paragraph that adds
    // no text.
    ModelText write(QByteArray *rtf, const QByteArray &leading = {})
    {
        QByteArray body;
        if (!leading.isEmpty()) {
            mark(0);
            body += "\\pard\\plain " + leading + "\\par\n";
        }
        for (int i = 1 + r.below(5); i > 0; --i)
            body += r.chance(25) ? table() : paragraph(0);
        // The last mark of the file, or one added after the last text, stands
        // for the final paragraph mark.
        if (!text_.text.endsWith(u'\r'))
            mark(0);
        for (size_t i = 0; i + 1 < marks_.size(); ++i) {
            if (marks_[i].second != marks_[i + 1].second)
                text_.pinned[size_t(marks_[i].first)] = true;
        }
        *rtf = body;
        return text_;
    }

private:
    QByteArray paragraph(int depth)
    {
        QByteArray p = depth ? "\\pard\\intbl " : "\\pard\\plain ";
        for (int i = r.below(4); i > 0; --i)
            p += r.chance(75) ? groups(r.text(left, right, 6), 0, 0) : noText();
        if (sections_ && depth == 0 && r.chance(8)) {
            text_.add(QStringLiteral("\f"), true);
            p += "\\sect ";
        }
        mark(depth);
        // A tracked deletion of the mark leaves it a mark.
        return p + (r.chance(10) ? "{\\deleted\\par}\n" : "\\par\n");
    }

    QByteArray table()
    {
        QByteArray t;
        for (int rows = 1 + r.below(3); rows > 0; --rows) {
            const int cells = 1 + r.below(3);
            t += "\\trowd";
            for (int c = 1; c <= cells; ++c)
                t += "\\cellx" + QByteArray::number(c * 2000);
            t += '\n';
            for (int c = 0; c < cells; ++c) {
                for (int i = r.below(2); i > 0; --i)
                    t += paragraph(1);
                t += "\\pard\\intbl ";
                if (r.chance(70))
                    t += groups(r.text(left, right, 6), 0, 0);
                mark(1);
                text_.pinned.back() = true;
                text_.add(QStringLiteral("\a"), true);
                t += "\\cell ";
            }
            text_.add(QStringLiteral("\a"), true);
            t += "\\row\n";
        }
        return t + "\\pard ";
    }

    // `s` split at random points into pieces written in nested groups,
    // under other fonts, as escapes and inside fields.
    QByteArray groups(const QString &s, int font, int depth)
    {
        QByteArray out;
        int from = 0;
        while (from < s.size()) {
            const int length = 1 + r.below(int(s.size()) - from);
            out += piece(s.mid(from, length), font, depth);
            from += length;
            if (r.chance(15))
                out += noText();
        }
        return out;
    }

    QByteArray piece(const QString &s, int font, int depth)
    {
        switch (depth < 3 ? r.below(9) : 0) {
        case 1:
            return "{\\b " + groups(s, font, depth + 1) + '}';
        case 2: {
            const int other = r.below(3);
            return "{\\f" + QByteArray::number(other) + ' ' + groups(s, other, depth + 1) + '}';
        }
        case 3:
            return "{\\field{\\*\\fldinst {HYPERLINK \"x\"}}{\\fldrslt {" + groups(s, font, depth + 1)
                + "}}}";
        case 4:
            return "{\\uc0 " + plain(s, font, Unicode::NoFallback) + '}';
        case 5:
            return "{\\uc2 " + plain(s, font, Unicode::TwoByteFallback) + '}';
        case 6: {
            // \upr: readers that know \ud take its Unicode half.
            const QByteArray unicode = plain(s, font, Unicode::OneFallback);
            return "{\\upr{" + QByteArray(int(s.size()), '?') + "}{\\*\\ud{" + unicode + "}}}";
        }
        default:
            return plain(s, font, Unicode::OneFallback);
        }
    }

    enum class Unicode { OneFallback, NoFallback, TwoByteFallback };

    // Text as characters and escapes: bytes of the current font where it
    // has them (or, by chance, a \u escape), \u escapes with the fallback
    // that the current \uc skips otherwise.
    QByteArray plain(const QString &s, int font, Unicode unicode)
    {
        text_.add(s);
        QByteArray out;
        for (const QChar c : s) {
            const QByteArray bytes = encodedIn(codePageOf(font), c);
            if (c == u'{' || c == u'}' || c == u'\\') {
                out += '\\' + QByteArray(1, char(c.unicode()));
            } else if (c.unicode() < 0x80) {
                out += char(c.unicode());
            } else if (!bytes.isEmpty() && (unicode == Unicode::NoFallback || r.chance(60))) {
                // A trail byte that is a letter may stand unescaped.
                out += bytes == "\\'95\\'74" && r.chance(50) ? QByteArray("\\'95t") : bytes;
            } else {
                out += "\\u" + QByteArray::number(qint16(c.unicode()));
                if (unicode == Unicode::OneFallback)
                    out += '?';
                else if (unicode == Unicode::TwoByteFallback)
                    out += font == 1 && bytes.size() == 8 ? bytes : QByteArray("\\'3f\\'3f");
                else
                    out += ' ';
            }
        }
        return out;
    }

    // Content that adds no text, or one character of its own.
    QByteArray noText()
    {
        const QString hidden = r.text(left, right, 3);
        QByteArray escapedHidden;
        for (const QChar c : hidden) {
            if (c == u'{' || c == u'}')
                escapedHidden += '\\';
            escapedHidden += c.unicode() < 0x80 ? QByteArray(1, char(c.unicode()))
                                                : "\\u" + QByteArray::number(qint16(c.unicode())) + '?';
        }
        switch (r.below(13)) {
        case 0:
            return "{\\deleted " + escapedHidden + '}';
        case 1:
            return "{\\*\\bkmkstart " + escapedHidden + '}';
        case 2:
            return "{\\*\\qmunknown " + escapedHidden + '}';
        case 3:
            text_.add(QStringLiteral("\t"));
            return "\\tab ";
        case 4:
            text_.add(QStringLiteral("\v"));
            return "\\line ";
        case 5:
            text_.add(QString(QChar(0xA0)));
            return "\\~";
        case 6:
            text_.add(QString(QChar(0x1E)));
            return "\\_";
        case 7:
            text_.add(QString(QChar(0x2014)));
            return "\\emdash ";
        case 8:
            text_.add(QStringLiteral("\f"));
            return "\\page ";
        case 9:
            text_.add(QString(QChar(0x1F)));
            return "\\-";
        case 10:
            text_.add(QString(QChar(0x0E)));
            return "\\column ";
        case 11:
            text_.add(QStringLiteral("\x01"));
            return "{\\pict\\wmetafile8\\picw10\\pich10 0102ab}";
        default:
            text_.add(QStringLiteral("\x01"));
            return "{\\*\\shppict{\\pict\\pngblip 89ab}}{\\nonshppict{\\pict\\wmetafile8 0102}}";
        }
    }

    int codePageOf(int font) const
    {
        return font == 1 ? 932 : font == 2 ? 1251 : ansiCodePage_;
    }

    void mark(int depth)
    {
        marks_.push_back({int(text_.text.size()), depth});
        text_.add(QStringLiteral("\r"));
    }

    RandomSource &r;
    const QString left;
    const QString right;
    const int ansiCodePage_;
    const bool sections_;
    ModelText text_;
    std::vector<std::pair<int, int>> marks_;   // position and table depth
};

} // namespace

std::vector<ModelText> writeRandomRtf(const QString &path, RandomSource &random,
                                      const QString &left, const QString &right, QString *source)
{
    const int ansiCodePage = random.chance(30) ? 1251 : 1252;
    // One or two footnotes and a text box, anchored in the first paragraph of
    // the main text, whose other stories they are. Their groups add no
    // character to the main text.
    ModelText notes;
    QByteArray anchors;
    for (int note = 1 + random.below(2); note > 0; --note) {
        QByteArray body;
        const ModelText text = RtfWriter(random, left, right, ansiCodePage, false).write(&body);
        notes.text += text.text;
        notes.pinned.insert(notes.pinned.end(), text.pinned.begin(), text.pinned.end());
        notes.pinned.back() = note > 1;   // notes are never joined
        anchors += "{\\super\\chftn}{\\footnote\\pard\\plain {\\super\\chftn}" + body + '}';
    }
    QByteArray box;
    const ModelText boxText = RtfWriter(random, left, right, ansiCodePage, false).write(&box);
    anchors += "{\\shp{\\*\\shpinst{\\sp{\\sn shapeType}{\\sv 202}}{\\shptxt " + box + "}}";
    if (random.chance(50))   // the copy for older readers
        anchors += "{\\shprslt{\\*\\do\\dobxcolumn\\dptxbx{\\dptxbxtext " + box + "}}}";
    anchors += '}';

    QByteArray body;
    QByteArray header;
    std::vector<ModelText> stories;
    stories.push_back(RtfWriter(random, left, right, ansiCodePage, true).write(&body, anchors));
    stories.push_back(RtfWriter(random, left, right, ansiCodePage, false).write(&header));
    stories.push_back(notes);
    stories.push_back(boxText);
    const QByteArray rtf = fileHeader(ansiCodePage) + "{\\header " + header + "}\n" + body + '}';
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(rtf);
    *source = QString::fromLatin1(rtf);
    return stories;
}
