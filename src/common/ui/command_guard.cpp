/*
 * Turns any exception a command's body raises into an error message box: runCommand catches
 * everything, and reportCurrentException rethrows the exception in flight so it can read its text
 * by type.
 */
#include "common/ui/command_guard.h"

#include "common/prompt.h"

#include <QString>
#include <exception>

void reportCurrentException()
{
    QString text;
    try {
        throw;
    } catch (const std::exception &e) {
        text = QString::fromUtf8(e.what());
    } catch (...) {
        text = QStringLiteral("Unknown error.");
    }
    prompt().message(text, PromptIcon::Error, PromptButtons::Ok);
}

void runCommand(const std::function<void()> &body)
{
    try {
        body();
    } catch (...) {
        reportCurrentException();
    }
}
