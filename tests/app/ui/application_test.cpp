/*
 * Checks that runCommand catches a thrown QmError and shows its text once, as an error with only
 * an OK button. Commands run after it still work.
 */
#include "common/qm_error.h"
#include "common/ui/command_guard.h"
#include "support/scripted_prompt.h"

#include <gtest/gtest.h>

TEST(CommandGuard, ShowsTheErrorAndGoesOn)
{
    ScriptedPrompt script;
    bool after = false;
    runCommand([] { throw QmError(QStringLiteral("Cannot open \"a.docx\": not a document.")); });
    runCommand([&] { after = true; });
    ASSERT_EQ(script.messages().size(), 1);
    EXPECT_EQ(script.messages()[0].text, QStringLiteral("Cannot open \"a.docx\": not a document."));
    EXPECT_EQ(script.messages()[0].icon, PromptIcon::Error);
    EXPECT_EQ(script.messages()[0].buttons, PromptButtons::Ok);
    EXPECT_TRUE(after);
}
