#pragma once
// The program's one main window.

#include <QMainWindow>

class QAction;

class TfrmMDIMain final : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmMDIMain(QWidget *parent = nullptr);

private:
    void createMenus();

    QAction *actionClose;
    QAction *actionAbout;
};
