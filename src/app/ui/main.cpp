/*
 * Starts the program: it makes the command-line files absolute and hands them to an instance
 * already running when there is one, ending at once. Otherwise it installs the message-box prompt
 * and the file opener, sets the icon, style sheet, version and defaults, and shows the main
 * window. The window opens the command-line files and any files a later start forwards. After the
 * event loop ends, the prompt and file opener are uninstalled again.
 */
#include "app/ui/app_icons.h"
#include "app/ui/main_window.h"
#include "app/ui/quillmere_application.h"
#include "app/ui/single_instance.h"
#include "common/file_opener.h"
#include "common/program_folder.h"
#include "common/ui/command_guard.h"
#include "common/ui/message_box_prompt.h"
#include "version/program_identity.h"

#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace {

// Reads the style sheet from the program's resources. A sheet that cannot be opened gives an empty
// string, so Qt's default look stays.
QString styleSheet()
{
    QFile file(QStringLiteral(":/style/quillmere.qss"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The files named on the command line, made absolute against the directory
// the program was started in.
QStringList commandLineFiles(const QStringList &arguments)
{
    QStringList files;
    for (const QString &argument : arguments.mid(1))
        files.append(QFileInfo(argument).absoluteFilePath());
    return files;
}

} // namespace

int main(int argc, char **argv)
{
    QuillmereApplication app(argc, argv);
    const QStringList files = commandLineFiles(app.arguments());
    SingleInstance instance;
    // Another instance took the files, so this one ends without a window.
    if (instance.sendToRunning(files))
        return 0;

    MessageBoxPrompt messageBoxes;
    installPrompt(&messageBoxes);
    installFileOpener([](const QString &path) {
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    });
    app.setWindowIcon(appIcon("quillmere", "quillmere"));
    app.setStyleSheet(styleSheet());
    try {
        loadProgramVersion();
    } catch (const std::exception &) {
        // A build without its version block keeps the built-in version text.
    }

    int status = 0;
    try {
        installProgramDefaults();
        TfrmMDIMain window;
        // Listening starts only once the window exists, so forwarded files always have a window to
        // open them.
        instance.listen();
        QObject::connect(&instance, &SingleInstance::filesReceived, &window,
                         [&window](const QStringList &paths) {
                             window.raise();
                             window.activateWindow();
                             window.OpenFiles(paths);
                         });
        window.show();
        window.OpenFiles(files);
        status = app.exec();
    } catch (...) {
        // Whatever stops the start is shown, and the program ends cleanly.
        reportCurrentException();
        status = 1;
    }

    // Uninstalled before messageBoxes goes out of scope, since the prompt was installed by its
    // address.
    installFileOpener({});
    installPrompt(nullptr);
    return status;
}
