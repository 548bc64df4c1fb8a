// How long the preview takes to read a template's RTF rendering and lay it
// out: 3- and 100-page templates made by the shared generator, rendered to
// RTF by the engine once, then read and laid out by the viewer each round.

#include "generated_template.h"
#include "engine/word/document_opener.h"
#include "engine/word/story_document.h"
#include "workpage/ui/preview_viewer.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextDocument>

namespace {

QTemporaryDir &folder()
{
    static QTemporaryDir dir;
    return dir;
}

QString previewOf(int pages, int tags)
{
    const QString rtf = folder().filePath(QStringLiteral("p-%1-%2.rtf").arg(pages).arg(tags));
    if (!QFile::exists(rtf))
        openStoryDocument(bench::benchTemplate(folder().path(), pages, tags))->saveAsRtf(rtf);
    return rtf;
}

void BM_PreviewReadAndLayOut(benchmark::State &state)
{
    const QString rtf = previewOf(int(state.range(0)), int(state.range(1)));
    TPreviewViewer viewer;
    viewer.resize(900, 600);
    for (auto _ : state) {
        viewer.LoadRTF(rtf);
        // Asking for the size lays the whole document out.
        benchmark::DoNotOptimize(viewer.textDocument()->documentLayout()->documentSize());
    }
    state.counters["KiB"] = double(QFileInfo(rtf).size()) / 1024;
}

BENCHMARK(BM_PreviewReadAndLayOut)
    ->Args({3, 10})
    ->Args({100, 100})
    ->ArgNames({"pages", "tags"})
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
