// Cost of the .docx engine on generated documents of about 3, 100 and 1,000
// pages (generated_template.h) holding 10 to 10,000 tag occurrences:
// opening and reading the text, the fill loop (each replacement found again
// from the start of the document, given a format and replaced), and saving.

#include "generated_template.h"

#include "engine/word/docx/docx_document.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

using bench::benchTagName;
using bench::benchTemplate;

QTemporaryDir &folder()
{
    static QTemporaryDir dir;
    return dir;
}

void OpenAndText(benchmark::State &state)
{
    const QString path = benchTemplate(folder().path(), int(state.range(0)), int(state.range(1)));
    for (auto _ : state) {
        const auto doc = DocxDocument::open(path);
        benchmark::DoNotOptimize(doc->text());
    }
}

// The unmerged fill loop: one row per occurrence, each found from the start.
void FindAndReplace(benchmark::State &state)
{
    const int tags = int(state.range(1));
    const QString path = benchTemplate(folder().path(), int(state.range(0)), tags);
    const FormatChange format = bench::tagFormat();
    for (auto _ : state) {
        state.PauseTiming();
        const auto doc = DocxDocument::open(path);
        state.ResumeTiming();
        for (int i = 0; i < tags; ++i) {
            const QString tag = benchTagName(i);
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
    const QString path = benchTemplate(folder().path(), int(state.range(0)), int(state.range(1)));
    const auto doc = DocxDocument::open(path);
    const QString out = QDir(folder().path()).filePath(QStringLiteral("saved.docx"));
    for (auto _ : state)
        doc->save(out);
}

BENCHMARK(OpenAndText)->Apply(bench::engineSizes);
BENCHMARK(FindAndReplace)->Apply(bench::engineSizes);
BENCHMARK(Save)->Apply(bench::engineSizes);

} // namespace

BENCHMARK_MAIN();
