/*
 * Implements Prompt with modal Qt dialogs parented to the active window. message maps the
 * program's icon and button choices to QMessageBox values, and maps the pressed button back. input
 * wraps QInputDialog::getText.
 */
#include "common/ui/message_box_prompt.h"

#include "version/program_identity.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>

namespace {

QMessageBox::Icon boxIcon(PromptIcon icon)
{
    switch (icon) {
    case PromptIcon::Information: return QMessageBox::Information;
    case PromptIcon::Question: return QMessageBox::Question;
    case PromptIcon::Warning: return QMessageBox::Warning;
    case PromptIcon::Error: return QMessageBox::Critical;
    // None falls through to a box without an icon.
    case PromptIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons boxButtons(PromptButtons buttons)
{
    switch (buttons) {
    case PromptButtons::YesCancel: return QMessageBox::Yes | QMessageBox::Cancel;
    case PromptButtons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    // Ok gives a single Ok button.
    case PromptButtons::Ok: break;
    }
    return QMessageBox::Ok;
}

} // namespace

PromptAnswer MessageBoxPrompt::message(const QString &text, PromptIcon icon,
                                       PromptButtons buttons)
{
    QMessageBox box(boxIcon(icon), ProgramName, text,
                    boxButtons(buttons), QApplication::activeWindow());
    switch (box.exec()) {
    case QMessageBox::Yes: return PromptAnswer::Yes;
    case QMessageBox::No: return PromptAnswer::No;
    case QMessageBox::Ok: return PromptAnswer::Ok;
    // Any result other than Yes, No or Ok, such as the Cancel button, reads as Cancel.
    default: return PromptAnswer::Cancel;
    }
}

bool MessageBoxPrompt::input(const QString &caption, const QString &label, QString &value)
{
    bool ok = false;
    const QString text = QInputDialog::getText(QApplication::activeWindow(), caption, label,
                                               QLineEdit::Normal, value, &ok);
    // On cancel the caller's value keeps its old content, which was also the dialog's starting
    // text.
    if (ok)
        value = text;
    return ok;
}
