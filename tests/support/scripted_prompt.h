#pragma once
// A prompt for tests: records every text shown and answers from a queue.
// Installed for its lifetime; an empty queue answers Cancel (Ok for an
// OK-only box) and refuses input.

#include "common/prompt.h"

#include <QList>
#include <QStringList>

struct ShownMessage {
    QString text;
    PromptIcon icon;
    PromptButtons buttons;
};

class ScriptedPrompt final : public Prompt {
public:
    ScriptedPrompt();
    ~ScriptedPrompt() override;

    void queueAnswer(PromptAnswer answer) { m_answers.append(answer); }
    // Queues the text that the next input box returns; a null QString cancels it.
    void queueInput(const QString &text) { m_inputs.append(text); }

    const QList<ShownMessage> &messages() const { return m_messages; }
    QStringList texts() const;
    const QStringList &inputLabels() const { return m_inputLabels; }

    PromptAnswer message(const QString &text, PromptIcon icon, PromptButtons buttons) override;
    bool input(const QString &caption, const QString &label, QString &value) override;

private:
    Prompt *m_previous;
    QList<PromptAnswer> m_answers;
    QStringList m_inputs;
    QList<ShownMessage> m_messages;
    QStringList m_inputLabels;
};
