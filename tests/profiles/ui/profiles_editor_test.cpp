// The profiles editor driven as the user drives it, over a real database.

#include "editor_test_support.h"

#include "profiles/ui/custom_field_edit_dialog.h"
#include "profiles/ui/profile_edit_dialog.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

namespace {

const QString ChooseProfile = QStringLiteral("You must choose the profile.");

} // namespace

TEST(ProfilesEditor, EmptyDatabaseShowsOneEmptyRowAndRefusesProfileActions)
{
    ProfileDatabase data(false);
    ScriptedPrompt prompt;
    EditorWindow editor(data.db());
    TProfileGrid *grid = editor.grid(1);
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->gridRowCount(), 2);
    EXPECT_EQ(grid->cellText(0, 1), QString());
    EXPECT_EQ(grid->cellText(1, 1), QString());
    EXPECT_EQ(grid->cellId(1, 1), 0);
    EXPECT_EQ(editor.part<QPlainTextEdit>("Memo2")->toPlainText(), QString());

    editor.click("ToolButton2");
    EXPECT_EQ(prompt.texts(), QStringList{ChooseProfile});

    editor.click("ToolButton4");
    EXPECT_EQ(prompt.texts().size(), 1);
    EXPECT_EQ(grid->gridRowCount(), 2);

    for (const char *pageButton : {"ToolButton5", "ToolButton6", "ToolButton7"}) {
        editor.click(pageButton);
        EXPECT_EQ(editor.page(), TfrmProfiles::PageProfiles) << pageButton;
    }
    EXPECT_EQ(prompt.texts(), QStringList(4, ChooseProfile));
    EXPECT_EQ(prompt.messages().last().icon, PromptIcon::None);
}

TEST(ProfilesEditor, AddedProfilesAreListedInCreationOrderWithTheirDefaultFields)
{
    ProfileDatabase data(false);
    ScriptedPrompt prompt;
    EditorWindow editor(data.db());
    TProfileGrid *grid = editor.grid(1);
    auto *memo = editor.part<QPlainTextEdit>("Memo2");

    {
        DialogAnswer<TfrmProfileEdit> answer([](TfrmProfileEdit &d) { fillAndSave(d, QStringLiteral("Zed"), QString()); });
        editor.click("ToolButton1");
        ASSERT_TRUE(answer.answered());
    }
    EXPECT_EQ(grid->gridRowCount(), 2);
    EXPECT_EQ(grid->cellText(0, 1), QStringLiteral("1"));
    EXPECT_EQ(grid->cellText(1, 1), QStringLiteral("Zed"));
    EXPECT_EQ(grid->cellText(1, 0), QStringLiteral("Profile"));
    EXPECT_EQ(grid->currentGridRow(), 1);
    EXPECT_EQ(memo->toPlainText(), QString());
    const qint32 zed = grid->cellId(1, 1);
    EXPECT_GT(zed, 0);
    EXPECT_EQ(data.count(QStringLiteral("SELECT COUNT(*) FROM qm_profile_autofill WHERE id_profile=%1").arg(zed)), 14);

    {
        DialogAnswer<TfrmProfileEdit> answer(
            [](TfrmProfileEdit &d) { fillAndSave(d, QStringLiteral("Able"), QStringLiteral("first line\nsecond")); });
        editor.click("ToolButton1");
        ASSERT_TRUE(answer.answered());
    }
    ASSERT_EQ(grid->gridRowCount(), 3);
    EXPECT_EQ(grid->cellText(1, 1), QStringLiteral("Zed"));
    EXPECT_EQ(grid->cellText(0, 2), QStringLiteral("2"));
    EXPECT_EQ(grid->cellText(1, 2), QStringLiteral("Able"));
    EXPECT_EQ(grid->currentGridRow(), 1);

    // Moving to the second profile shows its description, stored with CR LF.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(1, 0)).center());
    EXPECT_EQ(grid->currentGridRow(), 2);
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("first line\nsecond"));
    EXPECT_EQ(data.value(QStringLiteral("SELECT description FROM qm_profiles WHERE name='Able'")),
              QStringLiteral("first line\r\nsecond"));
    EXPECT_TRUE(prompt.texts().isEmpty());
}
