#pragma once
// Templates for the fill benchmarks: .docx files of a given number of pages
// (about 3,000 characters each) holding a given number of tag occurrences
// of 100 distinct tags, some split over two runs, some in bold; and the
// sizes the engine benchmarks run at.

#include "engine/word/char_format.h"
#include "engine/word/docx/docx_package.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <benchmark/benchmark.h>
#include <utility>
#include <vector>

namespace bench {

inline QString benchTagName(int i)
{
    return QStringLiteral("{{Field%1}}").arg(i % 100);
}

inline QByteArray benchDocumentXml(int pages, int tags)
{
    static const QByteArray words =
        "Each delivery under this order is subject to the general terms of the buyer, "
        "and any change must be agreed in writing before the goods are dispatched. ";
    const int paragraphs = qMax(1, pages * 3000 / words.size());
    QByteArray body;
    int placed = 0;
    for (int p = 0; p < paragraphs; ++p) {
        body += "<w:p><w:r><w:t xml:space=\"preserve\">" + words + "</w:t></w:r>";
        const int due = int(qint64(tags) * (p + 1) / paragraphs);
        for (; placed < due; ++placed) {
            const QByteArray tag = benchTagName(placed).toUtf8();
            if (placed % 4 == 0)   // split by a proofing mark, as editors leave them
                body += "<w:r><w:t>" + tag.left(4) + "</w:t></w:r><w:proofErr w:type=\"spellStart\"/>"
                        "<w:r><w:t>" + tag.mid(4) + "</w:t></w:r>";
            else if (placed % 4 == 1)
                body += "<w:r><w:rPr><w:b/><w:sz w:val=\"21\"/></w:rPr><w:t>" + tag + "</w:t></w:r>";
            else
                body += "<w:r><w:t xml:space=\"preserve\"> " + tag + " </w:t></w:r>";
        }
        body += "</w:p>";
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
           "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
           "<w:body>" + body + "<w:sectPr/></w:body></w:document>";
}

// Writes (once) the template of `pages` pages and `tags` occurrences into `folder`.
inline QString benchTemplate(const QString &folder, int pages, int tags)
{
    const QString path = QDir(folder).filePath(QStringLiteral("t-%1-%2.docx").arg(pages).arg(tags));
    if (!QFile::exists(path))
        DocxPackage::blank()->write(path, {{QStringLiteral("word/document.xml"),
                                            benchDocumentXml(pages, tags)}});
    return path;
}

// The format a filled tag is given in the engine benchmarks.
inline FormatChange tagFormat()
{
    FormatChange format;
    format.name = QStringLiteral("Georgia");
    format.halfPoints = 21;
    format.bold = false;
    format.color = 0x0000FF;
    format.highlightIndex = 7;
    return format;
}

// The engine benchmarks' sizes: about 3, 100 and 1,000 pages with 10 to
// 10,000 tag occurrences.
inline void engineSizes(benchmark::internal::Benchmark *b)
{
    for (const auto &[pages, tags] : std::vector<std::pair<int, int>>{
             {3, 10}, {3, 100}, {100, 10}, {100, 100}, {100, 1000}, {1000, 10}, {1000, 100},
             {1000, 1000}, {1000, 10000}})
        b->Args({pages, tags});
    b->ArgNames({"pages", "tags"})->Unit(benchmark::kMillisecond);
}

} // namespace bench
