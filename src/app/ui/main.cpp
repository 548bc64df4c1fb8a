#include "app/ui/main_window.h"
#include "app/ui/quillmere_application.h"
#include "common/file_opener.h"
#include "common/program_folder.h"
#include "common/ui/command_guard.h"
#include "common/ui/message_box_prompt.h"
#include "settings/qm_options.h"
#include "version/program_identity.h"

#include <QDesktopServices>
#include <QUrl>

int main(int argc, char **argv)
{
    QuillmereApplication app(argc, argv);
    MessageBoxPrompt messageBoxes;
    installPrompt(&messageBoxes);
    installFileOpener([](const QString &path) {
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    });
    try {
        loadProgramVersion();
    } catch (const std::exception &) {
        // A build without its version block keeps the built-in version text.
    }

    int status = 0;
    try {
        installProgramDefaults();
        TQMOptions options;
        installQMOptions(&options);
        {
            TfrmMDIMain window;
            window.show();
            status = app.exec();
        }
        installQMOptions(nullptr);
    } catch (...) {
        // Whatever stops the start is shown, and the program ends cleanly.
        installQMOptions(nullptr);
        reportCurrentException();
        status = 1;
    }

    installFileOpener({});
    installPrompt(nullptr);
    return status;
}
