// Opening a template in a work page, stage by stage: the engine (opening,
// finding the tags, writing the preview RTF), the grid (rows into the model
// and the first paint), the preview (reading the RTF, laying it out, marking
// the first tag), and the whole load as the work area runs it.
// Usage: work_area_open_bench [repetitions]; runs on the offscreen platform.

#include "generated_template.h"

#include "app/fill/fill_job.h"
#include "settings/qm_options.h"
#include "workpage/ui/label_grid.h"
#include "workpage/ui/preview_search.h"
#include "workpage/ui/preview_viewer.h"
#include "workpage/ui/work_area.h"
#include "workpage/ui/work_grid_model.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

double millis(const std::function<void()> &stage)
{
    QElapsedTimer timer;
    timer.start();
    stage();
    return timer.nsecsElapsed() / 1e6;
}

struct Stages {
    double engine = 1e300, grid = 1e300, preview = 1e300, whole = 1e300;
    int rows = 0;
};

Stages measure(const QString &path, const QString &tmp, int repetitions)
{
    Stages best;
    for (int i = 0; i < repetitions; ++i) {
        const QString preview = tmp + QStringLiteral("/preview.rtf");
        FillJob job;
        best.engine = std::min(best.engine, millis([&] { job.LoadTemplate(path, false, preview); }));

        WorkGridModel model;
        TLabelGrid grid;
        grid.resize(800, 400);
        grid.setModel(&model);
        grid.show();
        best.grid = std::min(best.grid, millis([&] {
            model.setJob(&job);
            grid.setCurrentIndex(model.index(0, WorkGridModel::ValuesColumn));
            grid.viewport()->grab();
        }));
        best.rows = model.rowCount();

        TPreviewViewer viewer;
        viewer.resize(800, 400);
        viewer.show();
        best.preview = std::min(best.preview, millis([&] {
            viewer.LoadRTF(preview);
            HighlightTag(viewer, job.RowName(0), 1, QMOptions().LeftBracket(), QMOptions().RightBracket());
            viewer.grab();
        }));

        TWorkArea area;
        area.resize(800, 600);
        area.show();
        best.whole = std::min(best.whole, millis([&] {
            area.LoadTemplate(path, false);
            area.waitForJob();
            area.grab();
        }));
    }
    return best;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int repetitions = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    QTemporaryDir dir;
    std::printf("Opening a template in the work area, best of %d (ms)\n", repetitions);
    std::printf("%6s %6s %6s %9s %9s %9s %9s\n", "pages", "tags", "rows", "engine", "grid", "preview", "whole");
    for (const auto &[pages, tags] : std::vector<std::pair<int, int>>{{100, 100}, {100, 1000}, {1000, 1000}}) {
        const QString path = bench::benchTemplate(dir.path(), pages, tags);
        const Stages s = measure(path, dir.path(), repetitions);
        std::printf("%6d %6d %6d %9.1f %9.1f %9.1f %9.1f\n", pages, tags, s.rows, s.engine, s.grid,
                    s.preview, s.whole);
        std::fflush(stdout);
    }
    return 0;
}
