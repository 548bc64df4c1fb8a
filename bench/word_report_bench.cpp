// TWordReport on generated .docx templates of about 3, 100 and 1,000 pages
// with 10 to 10,000 tag occurrences: the loading job (open and discover) and
// the build job (open, one FindAndReplace per occurrence, the result copy,
// and writing it). After the table, the growth of the time per document from
// one size to the next is printed for each job.

#include "generated_template.h"

#include "engine/labels/labels_list.h"
#include "engine/labels/word_label.h"
#include "engine/word_report.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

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
    b->ArgNames({"pages", "tags"})->Unit(benchmark::kMillisecond);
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

// The console table, and the time per document of each run kept for the
// growth lines printed at the end.
class GrowthReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs)
            m_runs.push_back({run.run_name.function_name, run.run_name.args,
                              run.GetAdjustedRealTime()});
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\nGrowth of the time per document from one size to the next:\n");
        for (std::size_t i = 1; i < m_runs.size(); ++i) {
            if (m_runs[i].job != m_runs[i - 1].job)
                continue;
            std::printf("  %-20s %-22s -> %-22s x%.2f\n", m_runs[i].job.c_str(),
                        m_runs[i - 1].size.c_str(), m_runs[i].size.c_str(),
                        m_runs[i].ms / m_runs[i - 1].ms);
        }
    }

private:
    struct Entry {
        std::string job;
        std::string size;
        double ms;
    };
    std::vector<Entry> m_runs;
};

} // namespace

int main(int argc, char **argv)
{
    // Default brackets, whatever the user's settings say.
    QTemporaryDir config;
    setenv("XDG_CONFIG_HOME", config.path().toUtf8().constData(), 1);
    benchmark::Initialize(&argc, argv);
    GrowthReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
