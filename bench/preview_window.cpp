// Shows a template's preview as the work page does, for looking at it and
// for screenshots: preview_window TEMPLATE [--grab OUT.png] [--tag NAME].
// A .docx, .rtf or .doc template is rendered to RTF by the engine first.

#include "engine/word/document_opener.h"
#include "engine/word/story_document.h"
#include "workpage/ui/preview_search.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: preview_window TEMPLATE [--grab OUT.png] [--tag NAME]\n");
        return 1;
    }
    const QString grab = args.contains("--grab") ? args.value(args.indexOf("--grab") + 1) : QString();
    const QString tag = args.contains("--tag") ? args.value(args.indexOf("--tag") + 1) : QString();
    QTemporaryDir dir;
    const QString rtf = dir.filePath(QStringLiteral("preview.rtf"));
    TPreviewViewer viewer;
    try {
        openStoryDocument(args[1])->saveAsRtf(rtf);
        viewer.LoadRTF(rtf);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
    viewer.setWindowTitle(QStringLiteral("Preview - %1").arg(args[1].section(u'/', -1)));
    viewer.resize(900, 1000);
    viewer.show();
    if (!tag.isEmpty())
        HighlightTag(viewer, tag, 1, QStringLiteral("{{"), QStringLiteral("}}"));
    if (!grab.isEmpty())
        QTimer::singleShot(300, &app, [&] {
            viewer.grab().save(grab);
            app.quit();
        });
    return app.exec();
}
