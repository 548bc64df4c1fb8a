// Cost of the .docx engine on generated documents of about 3, 100 and 1,000
// pages (3,000 characters a page) holding 10 to 10,000 tag occurrences:
// opening and reading the text, the fill loop (each replacement found again
// from the start of the document, given a format and replaced), and saving.

#include "engine/word/docx/docx_document.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>
#include <zip.h>

namespace {

constexpr int kCharsPerPage = 3000;
constexpr int kDistinctTags = 100;

const char kWords[] = "the parties agree that the terms of this agreement shall apply to every "
                      "delivery made under it and to each invoice issued by the supplier ";

QString tagName(int i)
{
    return QStringLiteral("{{Field%1}}").arg(i % kDistinctTags);
}

// document.xml of `pages` pages with `tags` occurrences spread evenly; every
// fifth tag is split over two runs, and runs alternate plain and bold.
QByteArray documentXml(int pages, int tags)
{
    const int paragraphs = pages * kCharsPerPage / 600;
    QByteArray body;
    body.reserve(pages * kCharsPerPage * 2);
    int placed = 0;
    for (int p = 0; p < paragraphs; ++p) {
        body += "<w:p>";
        const int due = int(qint64(tags) * (p + 1) / paragraphs);
        for (int r = 0; r < 4; ++r) {
            QByteArray text = QByteArray(kWords).left(140 + (p * 7 + r * 13) % 10);
            text += QByteArray::number(p * 4 + r);
            body += r % 2 ? "<w:r><w:rPr><w:b/></w:rPr><w:t xml:space=\"preserve\">"
                          : "<w:r><w:t xml:space=\"preserve\">";
            body += text;
            if (r == 3 && placed < due) {
                while (placed < due) {
                    const QByteArray tag = tagName(placed).toUtf8();
                    if (placed % 5 == 0)
                        body += " " + tag.left(5) + "</w:t></w:r><w:r><w:t>" + tag.mid(5);
                    else
                        body += " " + tag;
                    ++placed;
                }
            }
            body += "</w:t></w:r>";
        }
        body += "</w:p>";
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
           "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>"
        + body + "<w:sectPr/></w:body></w:document>";
}

QString generate(const QString &folder, int pages, int tags)
{
    const QString path = QDir(folder).filePath(QStringLiteral("doc-%1-%2.docx").arg(pages).arg(tags));
    if (QFile::exists(path))
        return path;
    const QByteArray parts[][2] = {
        {"[Content_Types].xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
         "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
         "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
         "<Override PartName=\"/word/document.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></Types>"},
        {"_rels/.rels",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" Target=\"word/document.xml\"/></Relationships>"},
        {"word/document.xml", documentXml(pages, tags)},
    };
    zip_t *archive = zip_open(path.toUtf8().constData(), ZIP_CREATE | ZIP_TRUNCATE, nullptr);
    for (const auto &part : parts) {
        zip_source_t *src = zip_source_buffer(archive, part[1].constData(), zip_uint64_t(part[1].size()), 0);
        zip_file_add(archive, part[0].constData(), src, 0);
    }
    zip_close(archive);
    return path;
}

QTemporaryDir &folder()
{
    static QTemporaryDir dir;
    return dir;
}

void OpenAndText(benchmark::State &state)
{
    const QString path = generate(folder().path(), int(state.range(0)), int(state.range(1)));
    for (auto _ : state) {
        const auto doc = DocxDocument::open(path);
        benchmark::DoNotOptimize(doc->text());
    }
}

// The unmerged fill loop: one row per occurrence, each found from the start.
void FindAndReplace(benchmark::State &state)
{
    const int tags = int(state.range(1));
    const QString path = generate(folder().path(), int(state.range(0)), tags);
    FormatChange format;
    format.name = QStringLiteral("Georgia");
    format.halfPoints = 21;
    format.bold = false;
    format.color = 0x0000FF;
    format.highlightIndex = 7;
    for (auto _ : state) {
        state.PauseTiming();
        const auto doc = DocxDocument::open(path);
        state.ResumeTiming();
        for (int i = 0; i < tags; ++i) {
            const QString tag = tagName(i);
            const int at = doc->find(tag, 0, doc->length());
            if (at < 0) {
                state.SkipWithError("tag not found");
                break;
            }
            doc->setFormat(at, at + int(tag.size()), format);
            doc->replace(at, at + int(tag.size()), QStringLiteral("Value %1").arg(i));
        }
    }
    state.counters["occurrences"] = tags;
}

void Save(benchmark::State &state)
{
    const QString path = generate(folder().path(), int(state.range(0)), int(state.range(1)));
    const auto doc = DocxDocument::open(path);
    const QString out = QDir(folder().path()).filePath(QStringLiteral("saved.docx"));
    for (auto _ : state)
        doc->save(out);
}

void Sizes(benchmark::internal::Benchmark *b)
{
    for (const auto &[pages, tags] : std::vector<std::pair<int, int>>{
             {3, 10}, {3, 100}, {100, 10}, {100, 100}, {100, 1000}, {1000, 10}, {1000, 100},
             {1000, 1000}, {1000, 10000}})
        b->Args({pages, tags});
    b->ArgNames({"pages", "tags"})->Unit(benchmark::kMillisecond);
}

BENCHMARK(OpenAndText)->Apply(Sizes);
BENCHMARK(FindAndReplace)->Apply(Sizes);
BENCHMARK(Save)->Apply(Sizes);

} // namespace

BENCHMARK_MAIN();
