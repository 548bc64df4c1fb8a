// The profiles editor driven as the user drives it, over a real database.

#include "editor_test_support.h"

#include "profiles/ui/custom_field_edit_dialog.h"
#include "profiles/ui/profile_edit_dialog.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

namespace {

// The prompt expected whenever an action needs a chosen profile and none exists.
const QString ChooseProfile = QStringLiteral("You must choose the profile.");

} // namespace

TEST(ProfilesEditor, EmptyDatabaseShowsOneEmptyRowAndRefusesProfileActions)
{
    ProfileDatabase data(false);
    ScriptedPrompt prompt;
    EditorWindow editor(data.db());
    TProfileGrid *grid = editor.grid(1);
    ASSERT_TRUE(grid);
    // With no profiles, the list is expected to show a header row and one blank row, whose id is
    // 0.
    EXPECT_EQ(grid->gridRowCount(), 2);
    EXPECT_EQ(grid->cellText(0, 1), QString());
    EXPECT_EQ(grid->cellText(1, 1), QString());
    EXPECT_EQ(grid->cellId(1, 1), 0);
    EXPECT_EQ(editor.part<QPlainTextEdit>("Memo2")->toPlainText(), QString());

    editor.click("ToolButton2");
    EXPECT_EQ(prompt.texts(), QStringList{ChooseProfile});

    // Deleting with no profile is expected to add no prompt and to leave the blank row in place.
    editor.click("ToolButton4");
    EXPECT_EQ(prompt.texts().size(), 1);
    EXPECT_EQ(grid->gridRowCount(), 2);

    // Each of the three page buttons refuses and stays on the profile list, so the count is the
    // earlier prompt plus three: four in all.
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
        // The answer is created before the click because the click opens a modal dialog and does
        // not return until that dialog closes. The answer's timer fires inside the dialog's event
        // loop. The braces destroy the answer right after the click.
        DialogAnswer<TfrmProfileEdit> answer([](TfrmProfileEdit &d) { fillAndSave(d, QStringLiteral("Zed"), QString()); });
        editor.click("ToolButton1");
        ASSERT_TRUE(answer.answered());
    }
    EXPECT_EQ(grid->gridRowCount(), 2);
    // Column 0 holds the row number and column 1 the name; row 0 is the "Profile" header.
    EXPECT_EQ(grid->cellText(0, 1), QStringLiteral("1"));
    EXPECT_EQ(grid->cellText(1, 1), QStringLiteral("Zed"));
    EXPECT_EQ(grid->cellText(1, 0), QStringLiteral("Profile"));
    EXPECT_EQ(grid->currentGridRow(), 1);
    EXPECT_EQ(memo->toPlainText(), QString());
    const qint32 zed = grid->cellId(1, 1);
    EXPECT_GT(zed, 0);
    // Each new profile is expected to get fourteen auto-fill rows.
    EXPECT_EQ(data.count(QStringLiteral("SELECT COUNT(*) FROM qm_profile_autofill WHERE id_profile=%1").arg(zed)), 14);

    {
        // Insert on the profile list is "New profile".
        DialogAnswer<TfrmProfileEdit> answer(
            [](TfrmProfileEdit &d) { fillAndSave(d, QStringLiteral("Able"), QStringLiteral("first line\nsecond")); });
        // The Insert key reaches the grid only if the editor is the active window and the grid has
        // focus, so both are set and waited for first.
        editor.form().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&editor.form()));
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Insert);
        ASSERT_TRUE(answer.answered());
    }
    // "Able" is listed after "Zed", in the order of creation rather than by name. The current row
    // stays on "Zed".
    ASSERT_EQ(grid->gridRowCount(), 3);
    EXPECT_EQ(grid->cellText(1, 1), QStringLiteral("Zed"));
    EXPECT_EQ(grid->cellText(0, 2), QStringLiteral("2"));
    EXPECT_EQ(grid->cellText(1, 2), QStringLiteral("Able"));
    EXPECT_EQ(grid->currentGridRow(), 1);

    // Moving to the second profile shows its description, stored with CR LF.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(1, 0)).center());
    EXPECT_EQ(grid->currentGridRow(), 2);
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("first line\nsecond"));
    // The newline typed in the dialog is stored as CR LF, while the memo shows it back as a single
    // newline.
    EXPECT_EQ(data.value(QStringLiteral("SELECT description FROM qm_profiles WHERE name='Able'")),
              QStringLiteral("first line\r\nsecond"));
    EXPECT_TRUE(prompt.texts().isEmpty());
}

TEST(ProfilesEditor, AutoFillValuesAreStoredOnLeavingThePageOrOkAndNotOnClosingByTheFrame)
{
    // Each way of leaving the Auto-Fill Information page is paired with whether the typed values
    // must reach the database.
    const struct {
        const char *how;
        std::function<void(EditorWindow &)> leave;
        bool stored;
    } ways[] = {
        {"Profiles tab", [](EditorWindow &e) { e.clickTab(TfrmProfiles::PageProfiles); }, true},
        {"another page's tab", [](EditorWindow &e) { e.clickTab(TfrmProfiles::PageCustomFields); }, true},
        {"Ok", [](EditorWindow &e) { e.click("btnOK"); }, true},
        {"close box", [](EditorWindow &e) { e.form().close(); }, false},
        {"Escape", [](EditorWindow &e) { QTest::keyClick(&e.form(), Qt::Key_Escape); }, false},
    };
    // A new database, prompt and editor for each way, so no way sees the writes of the one before.
    for (const auto &way : ways) {
        ProfileDatabase data;
        ScriptedPrompt prompt;
        EditorWindow editor(data.db());
        editor.click("ToolButton5");
        ASSERT_EQ(editor.page(), TfrmProfiles::PageAutoFillInfo) << way.how;
        EXPECT_EQ(editor.part<QLineEdit>("edFirstName")->text(), QStringLiteral("Alex")) << way.how;
        EXPECT_EQ(editor.part<QPlainTextEdit>("edAddress")->toPlainText(), QStringLiteral("12 Example Street"));

        editor.type("edFirstName", QStringLiteral("Robin"));
        editor.type("edAddress", QStringLiteral("1 High Street\nFlat 2"));
        // Typing empty text clears the website field. The stored value is then an empty string,
        // not the sample URL.
        editor.type("edWebsiteURL", QString());
        way.leave(editor);

        const bool closed = !editor.form().isVisible();
        // Only "Ok" both stores and closes. The close box and Escape close without storing, and
        // the tabs store but stay open. For example, "Escape" has stored false, so closed must be
        // true.
        EXPECT_EQ(closed, way.how == std::string("Ok") || !way.stored) << way.how;
        EXPECT_EQ(data.autoFillValue(QStringLiteral("edFirstName")), way.stored ? "Robin" : "Alex") << way.how;
        EXPECT_EQ(data.autoFillValue(QStringLiteral("edAddress")),
                  way.stored ? "1 High Street\r\nFlat 2" : "12 Example Street") << way.how;
        EXPECT_EQ(data.autoFillValue(QStringLiteral("edWebsiteURL")), way.stored ? "" : "https://www.example.com")
            << way.how;
        // A field that was not typed in keeps its sample value in every way.
        EXPECT_EQ(data.autoFillValue(QStringLiteral("edLastName")), QStringLiteral("Morgan")) << way.how;
        EXPECT_TRUE(prompt.texts().isEmpty()) << way.how;
    }
}

TEST(ProfilesEditor, TagNamesTypedInTheAutoFillFieldsGridAreStoredOnLeavingThePageOrOk)
{
    for (const bool byOk : {false, true}) {
        ProfileDatabase data;
        ScriptedPrompt prompt;
        EditorWindow editor(data.db());
        editor.clickTab(TfrmProfiles::PageAutoFillFields);
        TProfileGrid *grid = editor.grid(2);
        // Fifteen rows: the header and the fourteen auto-fill fields.
        ASSERT_EQ(grid->gridRowCount(), 15);
        EXPECT_EQ(grid->cellText(0, 1), QStringLiteral("1"));
        EXPECT_EQ(grid->cellText(1, 1), QStringLiteral("First Name"));
        EXPECT_EQ(grid->cellText(2, 1), QStringLiteral("="));
        EXPECT_EQ(grid->cellText(3, 1), QStringLiteral("FirstName"));
        EXPECT_EQ(grid->cellText(3, 0), QStringLiteral("Tag Name"));
        EXPECT_GT(grid->cellId(3, 1), 0);

        // The in-cell editor is still open when the page is left.
        editor.typeInCell(grid, 3, 1, QStringLiteral("GivenName"));
        if (byOk)
            editor.click("btnOK");
        else
            editor.clickTab(TfrmProfiles::PageProfiles);

        EXPECT_EQ(data.value(QStringLiteral("SELECT tag_name FROM qm_profile_autofill WHERE id_profile=1"
                                            " AND control_name='edFirstName'")),
                  QStringLiteral("GivenName"))
            << byOk;
        // Renaming one tag leaves exactly one LastName row, so the save neither duplicates rows
        // nor touches other fields.
        EXPECT_EQ(data.count(QStringLiteral("SELECT COUNT(*) FROM qm_profile_autofill WHERE tag_name='LastName'")), 1);
        EXPECT_TRUE(prompt.texts().isEmpty());
    }
}

TEST(ProfilesEditor, OnlyTheNameAndValueColumnsOfTheFieldGridsCanBeCurrent)
{
    ProfileDatabase data;
    ScriptedPrompt prompt;
    EditorWindow editor(data.db());
    const struct {
        int grid, page;
        QList<int> selectable;
    } grids[] = {{2, TfrmProfiles::PageAutoFillFields, {3}}, {3, TfrmProfiles::PageCustomFields, {1, 3}}};
    for (const auto &g : grids) {
        editor.clickTab(g.page);
        TProfileGrid *grid = editor.grid(g.grid);
        for (int column = 1; column <= 3; ++column) {
            // Before each click the current cell is reset to (3, 1). A refused click then leaves
            // row 1 current, and moved stays false. For example, clicking column 2 of grid 3 keeps
            // the cell at (3, 1).
            grid->setCurrentGridCell(3, 1);
            const QRect cell = grid->visualRect(grid->model()->index(1, column - 1));
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
            const bool moved = grid->currentGridColumn() == column && grid->currentGridRow() == 2;
            EXPECT_EQ(moved, g.selectable.contains(column)) << "grid " << g.grid << " column " << column;
        }
    }
}

TEST(ProfilesEditor, TypingInTheCustomFieldsGridStoresNothing)
{
    ProfileDatabase data;
    ScriptedPrompt prompt;
    EditorWindow editor(data.db());
    editor.click("ToolButton7");
    ASSERT_EQ(editor.page(), TfrmProfiles::PageCustomFields);
    TProfileGrid *grid = editor.grid(3);
    // A header row and the two custom fields that ProfileDatabase keeps.
    ASSERT_EQ(grid->gridRowCount(), 3);
    EXPECT_EQ(grid->cellText(1, 1), QStringLiteral("Department"));
    EXPECT_EQ(grid->cellText(3, 1), QStringLiteral("Purchasing"));

    editor.typeInCell(grid, 1, 1, QStringLiteral("Team"));
    editor.typeInCell(grid, 3, 2, QStringLiteral("Someone else"));
    editor.clickTab(TfrmProfiles::PageProfiles);
    editor.clickTab(TfrmProfiles::PageCustomFields);
    editor.typeInCell(grid, 3, 1, QStringLiteral("Sales"));
    // The edits typed in the cells, a page change and Ok together must leave both custom rows
    // exactly as the sample stored them.
    editor.click("btnOK");

    EXPECT_EQ(data.value(QStringLiteral("SELECT group_concat(tag_name || '=' || tag_value, ';') FROM qm_profile_custom")),
              QStringLiteral("Department=Purchasing;Signature=Alex Morgan, Office Manager"));
    EXPECT_TRUE(prompt.texts().isEmpty());
}

TEST(ProfilesEditor, CustomFieldButtonsStoreAtOnce)
{
    ProfileDatabase data;
    ScriptedPrompt prompt;
    EditorWindow editor(data.db());
    editor.clickTab(TfrmProfiles::PageCustomFields);
    TProfileGrid *grid = editor.grid(3);
    // All custom rows joined as name=value pairs with ";".
    const auto stored = [&] {
        return data.value(QStringLiteral("SELECT group_concat(tag_name || '=' || tag_value, ';') FROM qm_profile_custom"));
    };

    {
        DialogAnswer<TfrmCustomFieldEdit> answer(
            [](TfrmCustomFieldEdit &d) { fillAndSave(d, QStringLiteral("Region"), QStringLiteral("North")); });
        // Adding through the dialog writes at once, before any Ok or page change.
        editor.click("ToolButton8");
        ASSERT_TRUE(answer.answered());
    }
    EXPECT_EQ(stored(), QStringLiteral("Department=Purchasing;Signature=Alex Morgan, Office Manager;Region=North"));
    ASSERT_EQ(grid->gridRowCount(), 4);
    EXPECT_EQ(grid->cellText(1, 3), QStringLiteral("Region"));

    {
        // Selects the Region row, so the edit dialog opens filled with its current name and value.
        grid->setCurrentGridCell(1, 3);
        DialogAnswer<TfrmCustomFieldEdit> answer([](TfrmCustomFieldEdit &d) {
            EXPECT_EQ(d.CustomTagName(), QStringLiteral("Region"));
            EXPECT_EQ(d.CustomTagValue(), QStringLiteral("North"));
            fillAndSave(d, QStringLiteral("Area"), QStringLiteral("South"));
        });
        editor.click("ToolButton9");
        ASSERT_TRUE(answer.answered());
    }
    // The edited field replaces Region in place rather than being added as a new row.
    EXPECT_EQ(stored(), QStringLiteral("Department=Purchasing;Signature=Alex Morgan, Office Manager;Area=South"));

    // With row 1 current, the delete button removes Department at once, with no prompt. Signature
    // then moves up to row 1.
    grid->setCurrentGridCell(3, 1);
    editor.click("ToolButton10");
    EXPECT_EQ(stored(), QStringLiteral("Signature=Alex Morgan, Office Manager;Area=South"));
    EXPECT_EQ(grid->cellText(1, 1), QStringLiteral("Signature"));

    // Cancelling the dialog stores nothing.
    {
        // The rejecting answer only closes the dialog, so the add button has to store nothing.
        DialogAnswer<TfrmCustomFieldEdit> answer([](TfrmCustomFieldEdit &d) { d.reject(); });
        editor.click("ToolButton8");
        ASSERT_TRUE(answer.answered());
    }
    EXPECT_EQ(stored(), QStringLiteral("Signature=Alex Morgan, Office Manager;Area=South"));
    EXPECT_TRUE(prompt.texts().isEmpty());
}

TEST(ProfilesEditor, EditingAFieldDeletedMeanwhileDoesNothingAndSaysNothing)
{
    ProfileDatabase data;
    ScriptedPrompt prompt;
    EditorWindow editor(data.db());
    editor.clickTab(TfrmProfiles::PageCustomFields);
    TProfileGrid *grid = editor.grid(3);
    grid->setCurrentGridCell(3, 1);
    // The row is removed behind the editor's back, while the grid still shows it as current.
    data.db().Execute(QStringLiteral("DELETE FROM qm_profile_custom WHERE tag_name='Department';"));

    DialogAnswer<TfrmCustomFieldEdit> answer([](TfrmCustomFieldEdit &d) { d.reject(); });
    editor.click("ToolButton9");
    // A modal dialog would have kept the click from returning until the answer rejected it. The
    // wait lets the answer's timer fire, so answered() being false shows that no dialog opened.
    QTest::qWait(20);
    EXPECT_FALSE(answer.answered());
    EXPECT_TRUE(prompt.texts().isEmpty());
}

TEST(ProfilesEditor, CustomFieldButtonsWithoutAFieldOrProfile)
{
    ProfileDatabase data;
    ScriptedPrompt prompt;
    EditorWindow editor(data.db());
    // The custom rows are deleted before the page loads, so the page shows only one empty row with
    // its "=".
    data.db().Execute(QStringLiteral("DELETE FROM qm_profile_custom;"));
    editor.clickTab(TfrmProfiles::PageCustomFields);
    TProfileGrid *grid = editor.grid(3);
    ASSERT_EQ(grid->gridRowCount(), 2);
    EXPECT_EQ(grid->cellText(2, 1), QStringLiteral("="));

    editor.click("ToolButton9");
    editor.click("ToolButton10");
    // The edit and delete clicks together give exactly one prompt.
    EXPECT_EQ(prompt.texts(), QStringList{QStringLiteral("You must choose field.")});

    // With no profile at all, every page load and button asks for one.
    ProfileDatabase empty(false);
    ScriptedPrompt noProfile;
    EditorWindow bare(empty.db());
    bare.clickTab(TfrmProfiles::PageCustomFields);
    EXPECT_EQ(bare.page(), TfrmProfiles::PageCustomFields);
    for (const char *button : {"ToolButton8", "ToolButton9", "ToolButton10"})
        bare.click(button);
    // The page is still entered without a profile, yet its load asks once and each of the three
    // buttons asks again: four prompts.
    EXPECT_EQ(noProfile.texts(), QStringList(4, ChooseProfile));
}

TEST(ProfilesEditor, HostileNamesAndValuesRoundTrip)
{
    // The names and values mix quotes, printf and arg style percent signs, SQL comment text, a
    // backslash and characters outside the BMP, so any text built by string formatting would show
    // up as a mismatch.
    const QString name = QStringLiteral("O'Brien \"%s\" 100% \U0001F600");
    const QString description = QStringLiteral("'); DROP TABLE qm_profiles; --\n%d %n \\");
    const QString tag = QStringLiteral("Tag'\"%_\U0001F4C4");
    const QString value = QStringLiteral("value with '' and %% and \U0001F600");
    ProfileDatabase data(false);
    ScriptedPrompt prompt;
    {
        EditorWindow editor(data.db());
        {
            DialogAnswer<TfrmProfileEdit> answer([&](TfrmProfileEdit &d) { fillAndSave(d, name, description); });
            editor.click("ToolButton1");
            ASSERT_TRUE(answer.answered());
        }
        editor.click("ToolButton7");
        {
            DialogAnswer<TfrmCustomFieldEdit> answer([&](TfrmCustomFieldEdit &d) { fillAndSave(d, tag, value); });
            editor.click("ToolButton8");
            ASSERT_TRUE(answer.answered());
        }
        editor.clickTab(TfrmProfiles::PageAutoFillInfo);
        editor.type("edCompany", value);
        editor.clickTab(TfrmProfiles::PageAutoFillFields);
        // Row 4 of the auto-fill fields grid is expected to be the company field, whose tag name
        // is checked below.
        editor.typeInCell(editor.grid(2), 3, 4, tag);
        editor.click("btnOK");
    }
    // With one profile only, its id is read as a number through count().
    const qint32 id = data.count(QStringLiteral("SELECT id FROM qm_profiles"));
    EXPECT_EQ(data.value(QStringLiteral("SELECT name FROM qm_profiles")), name);
    EXPECT_EQ(data.value(QStringLiteral("SELECT description FROM qm_profiles")),
              QString(description).replace(QStringLiteral("\n"), QStringLiteral("\r\n")));
    EXPECT_EQ(data.value(QStringLiteral("SELECT tag_name || '=' || tag_value FROM qm_profile_custom")), tag + '=' + value);
    EXPECT_EQ(data.autoFillValue(QStringLiteral("edCompany"), id), value);
    EXPECT_EQ(data.value(QStringLiteral("SELECT tag_name FROM qm_profile_autofill WHERE control_name='edCompany'")), tag);

    // A second run of the editor shows them as typed.
    EditorWindow again(data.db());
    EXPECT_EQ(again.grid(1)->cellText(1, 1), name);
    EXPECT_EQ(again.part<QPlainTextEdit>("Memo2")->toPlainText(), description);
    again.click("ToolButton5");
    EXPECT_EQ(again.part<QLineEdit>("edCompany")->text(), value);
    again.clickTab(TfrmProfiles::PageAutoFillFields);
    EXPECT_EQ(again.grid(2)->cellText(3, 4), tag);
    again.clickTab(TfrmProfiles::PageCustomFields);
    EXPECT_EQ(again.grid(3)->cellText(1, 1), tag);
    EXPECT_EQ(again.grid(3)->cellText(3, 1), value);
    EXPECT_TRUE(prompt.texts().isEmpty());
}

TEST(ProfilesEditor, AFailedSaveLeavesTheProfileAsItWasAndKeepsWhatWasTyped)
{
    for (const bool byOk : {false, true}) {
        ProfileDatabase data;
        // The last of the page's fourteen updates fails.
        data.db().Execute(QStringLiteral(
            "CREATE TRIGGER refuse BEFORE UPDATE OF tag_value ON qm_profile_autofill"
            " WHEN NEW.control_name = 'edWebsiteURL' BEGIN SELECT RAISE(ABORT, 'the disk is full'); END;"));
        ScriptedPrompt prompt;
        EditorWindow editor(data.db());
        editor.click("ToolButton5");
        editor.type("edFirstName", QStringLiteral("Robin"));
        if (byOk)
            editor.click("btnOK");
        else
            editor.clickTab(TfrmProfiles::PageProfiles);

        // Exactly one prompt, with an error icon and the database's own message.
        ASSERT_EQ(prompt.messages().size(), 1) << byOk;
        EXPECT_TRUE(prompt.messages()[0].text.contains(QStringLiteral("the disk is full"))) << byOk;
        EXPECT_EQ(prompt.messages()[0].icon, PromptIcon::Error);
        // The first name was updated before the failing update, yet it is still "Alex". The page's
        // updates are expected to be undone together.
        EXPECT_EQ(data.autoFillValue(QStringLiteral("edFirstName")), QStringLiteral("Alex")) << byOk;
        // The editor stays open on the Auto-Fill Information page and keeps the typed text, even
        // after Ok.
        EXPECT_TRUE(editor.form().isVisible()) << byOk;
        EXPECT_EQ(editor.page(), TfrmProfiles::PageAutoFillInfo) << byOk;
        EXPECT_EQ(editor.part<QLineEdit>("edFirstName")->text(), QStringLiteral("Robin")) << byOk;

        // Once the cause is gone, leaving the page stores the values.
        data.db().Execute(QStringLiteral("DROP TRIGGER refuse;"));
        // Leaving the page again retries the store, now with nothing to stop it.
        editor.clickTab(TfrmProfiles::PageProfiles);
        EXPECT_EQ(editor.page(), TfrmProfiles::PageProfiles);
        EXPECT_EQ(data.autoFillValue(QStringLiteral("edFirstName")), QStringLiteral("Robin")) << byOk;
    }
}

TEST(ProfilesEditor, APageThatCannotBeLoadedIsNotEntered)
{
    ProfileDatabase data;
    // The second profile gets its auto-fill rows with control names only, so its values stay
    // empty.
    data.db().Execute(QStringLiteral("INSERT INTO qm_profiles (id, name) VALUES (2, 'Second');"
                                     " INSERT INTO qm_profile_autofill (id_profile, control_name)"
                                     " SELECT 2, control_name FROM qm_profile_autofill_default;"));
    ScriptedPrompt prompt;
    EditorWindow editor(data.db());
    editor.click("ToolButton5");
    ASSERT_EQ(editor.part<QLineEdit>("edFirstName")->text(), QStringLiteral("Alex"));
    editor.clickTab(TfrmProfiles::PageProfiles);

    // The second profile's fields cannot be read: its page keeps the first profile's values, which
    // must not be stored into the second one when that page is left.
    editor.grid(1)->setCurrentGridCell(1, 2);
    // Renaming the table makes every read of auto-fill values fail.
    data.db().Execute(QStringLiteral("ALTER TABLE qm_profile_autofill RENAME TO unreadable;"));
    editor.click("ToolButton5");
    ASSERT_EQ(prompt.messages().size(), 1);
    EXPECT_EQ(prompt.messages()[0].icon, PromptIcon::Error);
    // The page is not entered, so the values still shown on it are the first profile's.
    EXPECT_EQ(editor.page(), TfrmProfiles::PageProfiles);

    data.db().Execute(QStringLiteral("ALTER TABLE unreadable RENAME TO qm_profile_autofill;"));
    editor.click("btnOK");
    // Ok must not store the first profile's values into the second. Its first name stays empty,
    // and the first profile keeps "Alex".
    EXPECT_EQ(data.autoFillValue(QStringLiteral("edFirstName"), 2), QString());
    EXPECT_EQ(data.autoFillValue(QStringLiteral("edFirstName"), 1), QStringLiteral("Alex"));
}

TEST(ProfilesEditor, DeletingAProfileRemovesItsRowsAndListsTheRest)
{
    ProfileDatabase data;
    ScriptedPrompt prompt;
    EditorWindow editor(data.db());
    TProfileGrid *grid = editor.grid(1);
    // The sample profile is deleted with no prompt. The list goes back to its single blank row,
    // with id 0 and an empty description.
    editor.click("ToolButton4");
    EXPECT_EQ(grid->gridRowCount(), 2);
    EXPECT_EQ(grid->cellId(1, 1), 0);
    EXPECT_EQ(editor.part<QPlainTextEdit>("Memo2")->toPlainText(), QString());
    for (const char *table : {"qm_profiles", "qm_profile_autofill", "qm_profile_custom"})
        EXPECT_EQ(data.count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))), 0) << table;
    EXPECT_TRUE(prompt.texts().isEmpty());
}
