#include "app/ui/quillmere_application.h"

#include "common/ui/command_guard.h"

QuillmereApplication::QuillmereApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("quillmere"));
    setApplicationDisplayName(QStringLiteral("Quillmere"));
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
