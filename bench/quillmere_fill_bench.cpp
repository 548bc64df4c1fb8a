// A whole `quillmere-fill build` of a 3-page template with 30 tag
// occurrences, values given with --values, result written as .docx: the
// time a script waits for one document; and a CSV batch of letters on one
// worker and on two.

#include "generated_template.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Path of the quillmere-fill executable, set by main before any benchmark runs; both benchmarks
// start it as a child process.
QString program;

void BM_QuillmereFillBuild(benchmark::State &state)
{
    QTemporaryDir dir;
    // With 30 occurrences the template holds Field0 to Field29, and the values file below gives
    // Field0 to Field99, so every tag gets a value.
    const QString file = bench::benchTemplate(dir.path(), 3, 30);
    QFile values(dir.filePath(QStringLiteral("values.json")));
    values.open(QIODevice::WriteOnly);
    // The JSON is built by hand as {"Field0": "value 0", "Field1": "value 1", ...}.
    QByteArray json = "{";
    for (int i = 0; i < 100; ++i)
        json += (i ? ", " : "") + QByteArray("\"Field") + QByteArray::number(i) + "\": \"value " + QByteArray::number(i) + "\"";
    values.write(json + "}");
    values.close();
    const QStringList args = {QStringLiteral("build"), file, QStringLiteral("-o"),
                              dir.filePath(QStringLiteral("out.docx")), QStringLiteral("--values"),
                              values.fileName()};
    for (auto _ : state) {
        QProcess p;
        p.start(program, args);
        if (!p.waitForFinished(30000) || p.exitCode() != 0)
            state.SkipWithError("quillmere-fill failed");
    }
}
// Real time, because the work happens in the child process, which this process's CPU time does not
// count.
BENCHMARK(BM_QuillmereFillBuild)->Unit(benchmark::kMillisecond)->UseRealTime();

// `build --csv` of 200 one-page letters (10 tags each) with --jobs given by
// the argument; rows/s is the figure to compare.
void BM_QuillmereFillCsvBatch(benchmark::State &state)
{
    QTemporaryDir dir;
    // One page with 10 occurrences holds Field0 to Field9, the same ten columns the CSV header
    // names.
    const QString file = bench::benchTemplate(dir.path(), 1, 10);
    constexpr int kRows = 200;
    QFile csv(dir.filePath(QStringLiteral("rows.csv")));
    csv.open(QIODevice::WriteOnly);
    QByteArray table = "Name";
    for (int f = 0; f < 10; ++f)
        table += ",Field" + QByteArray::number(f);
    // Each row reads like "Letter 3,value 3-0,...,value 3-9"; the Name column becomes the file
    // name through --name-column.
    for (int r = 0; r < kRows; ++r) {
        table += "\nLetter " + QByteArray::number(r);
        for (int f = 0; f < 10; ++f)
            table += ",value " + QByteArray::number(r) + "-" + QByteArray::number(f);
    }
    csv.write(table + "\n");
    csv.close();
    int run = 0;
    for (auto _ : state) {
        // Each round writes into a new folder (out0, out1, ...) and deletes it with the timer
        // paused, so the cleanup is not counted.
        const QString out = dir.filePath(QStringLiteral("out%1").arg(run++));
        QProcess p;
        p.start(program, {QStringLiteral("build"), file, QStringLiteral("--csv"), csv.fileName(),
                          QStringLiteral("--out-dir"), out, QStringLiteral("--name-column"),
                          QStringLiteral("Name"), QStringLiteral("--jobs"),
                          QString::number(state.range(0))});
        if (!p.waitForFinished(120000) || p.exitCode() != 0)
            state.SkipWithError("quillmere-fill failed");
        state.PauseTiming();
        QDir(out).removeRecursively();
        state.ResumeTiming();
    }
    // kIsRate divides rows times rounds by the measured time; for example, 2 rounds taking 4 s in
    // all give 100 rows/s.
    state.counters["rows/s"] = benchmark::Counter(double(kRows) * double(state.iterations()),
                                                  benchmark::Counter::kIsRate);
}
BENCHMARK(BM_QuillmereFillCsvBatch)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    program = QFileInfo(QString::fromLocal8Bit(argv[0])).absoluteDir().filePath(QStringLiteral("quillmere-fill"));
    if (!QFileInfo(program).isExecutable()) {
        std::fprintf(stderr, "Build quillmere-fill first: %s is missing.\n", qUtf8Printable(program));
        return 1;
    }
    // Children inherit this environment, so quillmere-fill reads an empty config folder instead of
    // the user's settings.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
