#include "app/ui/quillmere_application.h"

#include "common/ui/command_guard.h"

QuillmereApplication::QuillmereApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("quillmere"));
    // No display name: the desktop would append it to every window title,
    // and the main window's title already names the program.
}

bool QuillmereApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        reportCurrentException();
        return false;
    }
}
