// TWordReport on generated .docx templates of about 3, 100 and 1,000 pages
// with 10 to 10,000 tag occurrences: the loading job (open and discover) and
// the build job (open, one FindAndReplace per occurrence, the result copy,
// and writing it). The complexity fit over the page count shows the growth.

#include "generated_template.h"

#include "engine/labels/labels_list.h"
#include "engine/labels/word_label.h"
#include "engine/word_report.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>

namespace {

QTemporaryDir &folder()
{
    static QTemporaryDir dir;
    return dir;
}

void configure(benchmark::internal::Benchmark *b)
{
    for (const auto &[pages, tags] : {std::pair{3, 10}, {3, 100}, {100, 1000}, {1000, 1000},
                                      {1000, 10000}})
        b->Args({pages, tags});
    b->Unit(benchmark::kMillisecond);
}

void BM_OpenAndDiscover(benchmark::State &state)
{
    const QString file = bench::benchTemplate(folder().path(), int(state.range(0)), int(state.range(1)));
    for (auto _ : state) {
        TWordReport report;
        report.Open(file, false);
        TLabelsList labels;
        report.FindLabels(labels);
        report.Close();
        if (labels.Count() != state.range(1))
            state.SkipWithError("wrong number of tags found");
    }
}
BENCHMARK(BM_OpenAndDiscover)->Apply(configure);

void BM_OpenFillAndWrite(benchmark::State &state)
{
    const QString file = bench::benchTemplate(folder().path(), int(state.range(0)), int(state.range(1)));
    TLabelsList labels;
    {
        TWordReport load;
        load.Open(file, false);
        load.FindLabels(labels);
        load.Close();
    }
    const QString out = QDir(folder().path()).filePath(QStringLiteral("out.docx"));
    for (auto _ : state) {
        TWordReport report;
        report.Open(file, false);
        for (const TWordLabel *tag : labels)
            report.FindAndReplace(*tag, QStringLiteral("Northwind Supplies Ltd"), false);
        report.BuildResult();
        report.SaveResultAs(out);
    }
}
BENCHMARK(BM_OpenFillAndWrite)->Apply(configure);

} // namespace

int main(int argc, char **argv)
{
    // Default brackets, whatever the user's settings say.
    QTemporaryDir config;
    setenv("XDG_CONFIG_HOME", config.path().toUtf8().constData(), 1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
