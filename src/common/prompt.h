#pragma once
// How core code asks the user something without knowing about widgets: a small
// interface that the GUI implements with message boxes and tests with a script.

#include <QString>

enum class PromptIcon { None, Information, Question, Warning, Error };
enum class PromptButtons { Ok, YesCancel, YesNoCancel };
enum class PromptAnswer { Ok, Yes, No, Cancel };

class Prompt {
public:
    virtual ~Prompt() = default;

    // Shows `text` in a message box and returns the button pressed.
    virtual PromptAnswer message(const QString &text, PromptIcon icon,
                                 PromptButtons buttons) = 0;

    // Asks for one line of text, starting from `value`. Returns false when
    // the user cancels; `value` then keeps what it had.
    virtual bool input(const QString &caption, const QString &label,
                       QString &value) = 0;
};

// The prompt in force. Until one is installed, messages go to standard error
// and every question is answered with Cancel (or Ok where it is the only button).
Prompt &prompt();

// Installs `p` (not owned; nullptr restores the default) and returns the
// previous one.
Prompt *installPrompt(Prompt *p);
