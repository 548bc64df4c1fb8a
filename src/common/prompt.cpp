/*
 * Keeps the prompt in force as a single unowned pointer, with a standard-error prompt used
 * whenever none is installed.
 */
#include "common/prompt.h"

#include <cstdio>

namespace {

class StderrPrompt final : public Prompt {
public:
    PromptAnswer message(const QString &text, PromptIcon, PromptButtons buttons) override
    {
        std::fprintf(stderr, "%s\n", qUtf8Printable(text));
        // Only a lone Ok button answers Ok; YesCancel and YesNoCancel questions both answer
        // Cancel.
        return buttons == PromptButtons::Ok ? PromptAnswer::Ok : PromptAnswer::Cancel;
    }

    bool input(const QString &, const QString &, QString &) override { return false; }
};

StderrPrompt defaultPrompt;
Prompt *current = nullptr;

} // namespace

Prompt &prompt()
{
    return current ? *current : defaultPrompt;
}

Prompt *installPrompt(Prompt *p)
{
    Prompt *previous = current;
    current = p;
    return previous;
}
