/*
 * Implements the test prompt: construction swaps it in as the program's prompt and destruction
 * puts the previous one back, while message and input record what was asked and answer from their
 * queues.
 */
#include "support/scripted_prompt.h"

ScriptedPrompt::ScriptedPrompt()
    : m_previous(installPrompt(this))
{
}

ScriptedPrompt::~ScriptedPrompt()
{
    installPrompt(m_previous);
}

QStringList ScriptedPrompt::texts() const
{
    QStringList result;
    for (const ShownMessage &m : m_messages)
        result.append(m.text);
    return result;
}

PromptAnswer ScriptedPrompt::message(const QString &text, PromptIcon icon, PromptButtons buttons)
{
    m_messages.append({text, icon, buttons});
    if (!m_answers.isEmpty())
        return m_answers.takeFirst();
    return buttons == PromptButtons::Ok ? PromptAnswer::Ok : PromptAnswer::Cancel;
}

bool ScriptedPrompt::input(const QString &, const QString &label, QString &value)
{
    m_inputLabels.append(label);
    if (m_inputs.isEmpty())
        return false;
    const QString answer = m_inputs.takeFirst();
    // A queued null string stands for a cancelled box and leaves value untouched.
    if (answer.isNull())
        return false;
    value = answer;
    return true;
}
