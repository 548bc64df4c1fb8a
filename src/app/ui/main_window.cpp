#include "app/ui/main_window.h"

#include <QWidget>

TfrmMDIMain::TfrmMDIMain(QWidget *parent)
    : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Quillmere"));
    setCentralWidget(new QWidget(this));
    resize(927, 572);
}
