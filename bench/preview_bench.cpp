// How long the preview takes to read a template's RTF rendering and lay it
// out: 3- and 100-page templates made by the shared generator, rendered to
// RTF by the engine once, then read and laid out by the viewer each round;
// one also with a header and footer put in, whose first page is laid out
// once more to find where it ends.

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

QString previewOf(int pages, int tags, bool headerAndFooter)
{
    const QString rtf = folder().filePath(QStringLiteral("p-%1-%2-%3.rtf").arg(pages).arg(tags).arg(headerAndFooter));
    if (QFile::exists(rtf))
        return rtf;
    openStoryDocument(bench::benchTemplate(folder().path(), pages, tags))->saveAsRtf(rtf);
    if (headerAndFooter) {
        QFile file(rtf);
        file.open(QIODevice::ReadOnly);
        QByteArray data = file.readAll();
        file.close();
        data.insert(data.indexOf("\\pard"), "{\\header \\pard\\qr Letterhead \\{\\{Company\\}\\}\\par}"
                                             "{\\footer \\pard\\qc Page footer \\{\\{Date\\}\\}\\par}");
        file.open(QIODevice::WriteOnly);
        file.write(data);
    }
    return rtf;
}

void BM_PreviewReadAndLayOut(benchmark::State &state)
{
    const QString rtf = previewOf(int(state.range(0)), int(state.range(1)), state.range(2) != 0);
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
    ->Args({3, 10, 0})
    ->Args({100, 100, 0})
    ->Args({100, 100, 1})
    ->ArgNames({"pages", "tags", "header_footer"})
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
