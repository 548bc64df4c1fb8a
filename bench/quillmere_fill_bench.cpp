// A whole `quillmere-fill build` of a 3-page template with 30 tag
// occurrences, values given with --values, result written as .docx: the
// time a script waits for one document.

#include "generated_template.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

QString program;

void BM_QuillmereFillBuild(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString file = bench::benchTemplate(dir.path(), 3, 30);
    QFile values(dir.filePath(QStringLiteral("values.json")));
    values.open(QIODevice::WriteOnly);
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
BENCHMARK(BM_QuillmereFillBuild)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    program = QFileInfo(QString::fromLocal8Bit(argv[0])).absoluteDir().filePath(QStringLiteral("quillmere-fill"));
    if (!QFileInfo(program).isExecutable()) {
        std::fprintf(stderr, "Build quillmere-fill first: %s is missing.\n", qUtf8Printable(program));
        return 1;
    }
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
