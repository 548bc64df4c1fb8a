#pragma once
// The prompt of the GUI: standard message boxes and an input dialog.

#include "common/prompt.h"

class QWidget;

class MessageBoxPrompt final : public Prompt {
public:
    PromptAnswer message(const QString &text, PromptIcon icon,
                         PromptButtons buttons) override;
    bool input(const QString &caption, const QString &label, QString &value) override;
};
