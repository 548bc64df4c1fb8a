#pragma once
// The about box: the program's picture, name, version and web site, and a
// one-sentence description. Closed by OK or a click on the box itself.

#include <QDialog>

class QLabel;

class TfrmAbout final : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAbout(QWidget *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QLabel *lblWebSite;
};

// Creates the about box over `parent`, shows it modally and destroys it.
void showAboutBox(QWidget *parent);
