#pragma once
// The application object: a QApplication that reports an error escaping an
// event handler in a critical message box and keeps the program running.

#include <QApplication>

class QuillmereApplication final : public QApplication {
    Q_OBJECT
public:
    QuillmereApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;
};
