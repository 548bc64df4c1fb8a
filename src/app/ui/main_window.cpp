#include "app/ui/main_window.h"

#include "common/ui/command_guard.h"
#include "version/ui/about_dialog.h"

#include <QAction>
#include <QMenuBar>
#include <QStatusBar>
#include <QWidget>

namespace {

// The client area the window opens with, below the menu bar.
constexpr QSize kClientSize(927, 572);

} // namespace

TfrmMDIMain::TfrmMDIMain(QWidget *parent)
    : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Quillmere"));
    setCentralWidget(new QWidget(this));
    createMenus();
    statusBar();
    resize(kClientSize.width(), kClientSize.height() + menuBar()->sizeHint().height());
}

void TfrmMDIMain::createMenus()
{
    actionClose = new QAction(QStringLiteral("Exit"), this);
    connect(actionClose, &QAction::triggered, this, [this] { runCommand([this] { close(); }); });

    actionAbout = new QAction(QStringLiteral("About"), this);
    connect(actionAbout, &QAction::triggered, this,
            [this] { runCommand([this] { showAboutBox(this); }); });

    QMenu *file = menuBar()->addMenu(QStringLiteral("File"));
    file->addAction(actionClose);
    QMenu *help = menuBar()->addMenu(QStringLiteral("Help"));
    help->addAction(actionAbout);
}
