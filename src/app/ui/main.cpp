#include "app/ui/main_window.h"
#include "app/ui/quillmere_application.h"
#include "common/ui/message_box_prompt.h"

int main(int argc, char **argv)
{
    QuillmereApplication app(argc, argv);
    MessageBoxPrompt messageBoxes;
    installPrompt(&messageBoxes);

    TfrmMDIMain window;
    window.show();
    const int status = app.exec();
    installPrompt(nullptr);
    return status;
}
