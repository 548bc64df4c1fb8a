/*
 * Drives the options dialog TfrmOptions through its widgets, found by object name, and checks what
 * reaches the options store and the prompt. Each test gets a fresh TempSettings, so the store
 * reads and writes a registry under a temporary folder. Each test also gets a ScriptedPrompt,
 * which records every message box instead of showing it. A catalog dialog opens as a modal, so it
 * is answered from a zero-delay timer queued before the click that opens it; the answer then runs
 * inside the modal's own event loop. Rows of the catalog list are compared as "name=path" strings.
 */
#include "common/program_folder.h"
#include "settings/qm_options.h"
#include "settings/registry.h"
#include "settings/ui/catalog_edit_dialog.h"
#include "settings/ui/options_dialog.h"
#include "support/scripted_prompt.h"
#include "support/temp_settings.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <functional>

namespace {

class OptionsDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A real folder under the temporary root, so catalogs pointing at it pass the store's
        // existence check; a missing folder is refused, as the add test shows.
        folder = settings.root() + QStringLiteral("/letters");
        QDir().mkpath(folder);
    }

    template<typename T>
    static T *part(const QWidget &dialog, const char *name)
    {
        // Looks the child up by object name; a missing one is reported as a test failure, the test
        // goes on and nullptr is returned.
        T *child = dialog.findChild<T *>(QLatin1String(name));
        if (!child)
            ADD_FAILURE() << "no " << name;
        return child;
    }

    static void click(const QWidget &dialog, const char *button)
    {
        QTest::mouseClick(part<QPushButton>(dialog, button), Qt::LeftButton);
    }

    // Answers the catalog dialog that `button` opens: `fill` sees it, then
    // "Ok" (or "Cancel") closes it.
    static void answerCatalogEdit(const QWidget &dialog, const char *button,
                                  const std::function<void(TfrmCatalogEdit &)> &fill,
                                  bool ok = true)
    {
        // The click below enters the modal dialog's event loop and returns only after that dialog
        // closes. So the timer fires while the catalog dialog is the active modal widget, and the
        // by-reference capture of fill and ok refers to arguments still alive during that blocking
        // click.
        QTimer::singleShot(0, [&] {
            auto *edit = qobject_cast<TfrmCatalogEdit *>(QApplication::activeModalWidget());
            if (!edit) {
                ADD_FAILURE() << "no catalog dialog";
                return;
            }
            fill(*edit);
            // Pressing OK or Cancel ends the nested loop and lets the outer click return.
            click(*edit, ok ? "btnOK" : "btnCANCEL");
        });
        click(dialog, button);
    }

    static void setText(const QWidget &dialog, const char *edit, const QString &text)
    {
        auto *line = part<QLineEdit>(dialog, edit);
        // Clears first and then types key by key, so the edit sees the same edits a user makes; an
        // empty text leaves it just cleared.
        line->clear();
        QTest::keyClicks(line, text);
    }

    static QStringList rows(const TfrmOptions &dialog)
    {
        QStringList texts;
        const auto *list = part<QTreeWidget>(dialog, "lvCatalogs");
        // Column 0 holds the catalog name and column 1 its path, giving e.g. "templates=" followed
        // by the default catalog path.
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            texts.append(list->topLevelItem(i)->text(0) + u'=' + list->topLevelItem(i)->text(1));
        return texts;
    }

    static void select(const TfrmOptions &dialog, int row)
    {
        auto *list = part<QTreeWidget>(dialog, "lvCatalogs");
        // An index past the end gives no item and so clears the current one.
        list->setCurrentItem(list->topLevelItem(row));
    }

    // Declared before script, so the prompt is removed first and the settings with their installed
    // store are restored last.
    TempSettings settings;
    ScriptedPrompt script;
    QString folder;
};

} // namespace

TEST_F(OptionsDialogTest, ShowsTheStoredOptions)
{
    // Set on the store before the dialog is built, so the dialog must read them when constructed;
    // the right bracket keeps its default "}}".
    settings.options().SetLeftBracket(QStringLiteral("<<"));
    settings.options().SetMergeTags(true);
    TfrmOptions dialog(settings.options());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Options"));
    EXPECT_EQ(part<QLineEdit>(dialog, "eLeftBracket")->text(), QStringLiteral("<<"));
    EXPECT_EQ(part<QLineEdit>(dialog, "eRightBracket")->text(), QStringLiteral("}}"));
    EXPECT_TRUE(part<QCheckBox>(dialog, "chMergeTags")->isChecked());
    EXPECT_EQ(part<QLineEdit>(dialog, "eDBPath")->text(), settings.options().DBPath());
    // A fresh store lists just the default "templates" catalog.
    EXPECT_EQ(rows(dialog), QStringList(QStringLiteral("templates=") + TQMOptions::DefaultCatalogPath()));
    EXPECT_FALSE(dialog.IsCatalogChange());
}

TEST_F(OptionsDialogTest, OkWithABlankBracketWarnsKeepsTheDialogAndStoresNothing)
{
    TfrmOptions dialog(settings.options());
    dialog.show();
    setText(dialog, "eLeftBracket", QStringLiteral("[["));
    // One empty bracket is enough to refuse OK.
    setText(dialog, "eRightBracket", QString());
    click(dialog, "btnOK");
    ASSERT_EQ(script.messages().size(), 1);
    EXPECT_EQ(script.messages()[0].text, QStringLiteral("Brackets can not be blank."));
    EXPECT_EQ(script.messages()[0].icon, PromptIcon::Warning);
    EXPECT_TRUE(dialog.isVisible());
    // A new store rereads the registry, so this shows nothing was written: the left bracket is
    // still the default "{{" although "[[" was typed.
    TQMOptions reread;
    EXPECT_EQ(reread.LeftBracket(), QStringLiteral("{{"));

    // Brackets are stored as typed, blanks included, once both hold something.
    setText(dialog, "eRightBracket", QStringLiteral(" ]]"));
    click(dialog, "btnOK");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    TQMOptions stored;
    EXPECT_EQ(stored.LeftBracket(), QStringLiteral("[["));
    EXPECT_EQ(stored.RightBracket(), QStringLiteral(" ]]"));
}

TEST_F(OptionsDialogTest, MergeSwitchIsStoredAtEachClick)
{
    {
        TfrmOptions dialog(settings.options());
        dialog.show();
        auto *merge = part<QCheckBox>(dialog, "chMergeTags");
        // Clicks 4 px from the left edge at mid-height instead of at the widget's centre.
        QTest::mouseClick(merge, Qt::LeftButton, {}, QPoint(4, merge->height() / 2));
        // The switch reaches the store at once, without OK.
        EXPECT_TRUE(settings.options().MergeTags());
        QTest::mouseClick(merge, Qt::LeftButton, {}, QPoint(4, merge->height() / 2));
        QTest::mouseClick(merge, Qt::LeftButton, {}, QPoint(4, merge->height() / 2));
        // Three clicks leave it on, and rejecting does not undo what each click already stored.
        dialog.reject();
    }
    EXPECT_TRUE(settings.options().MergeTags());
}

TEST_F(OptionsDialogTest, AddEditAndDeleteGoThroughTheStore)
{
    TfrmOptions dialog(settings.options());
    dialog.show();
    // Add opens an empty catalog dialog titled "Edit"; with OK the new catalog is appended as row
    // 1 after the default one.
    answerCatalogEdit(dialog, "btnAdd", [&](TfrmCatalogEdit &edit) {
        EXPECT_EQ(edit.windowTitle(), QStringLiteral("Edit"));
        setText(edit, "edtCatalogName", QStringLiteral("Letters"));
        setText(edit, "sDirectoryEdit1", folder);
    });
    EXPECT_TRUE(dialog.IsCatalogChange());
    ASSERT_EQ(rows(dialog).size(), 2);
    EXPECT_EQ(rows(dialog)[1], QStringLiteral("Letters=") + folder);

    // A missing folder is refused by the store, and still counts as a change.
    TfrmOptions second(settings.options());
    second.show();
    answerCatalogEdit(second, "btnAdd", [&](TfrmCatalogEdit &edit) {
        setText(edit, "edtCatalogName", QStringLiteral("Offers"));
        setText(edit, "sDirectoryEdit1", QStringLiteral("/no/such/folder"));
    });
    EXPECT_TRUE(second.IsCatalogChange());
    EXPECT_EQ(rows(second).size(), 2);
    ASSERT_EQ(script.texts(), QStringList(QStringLiteral("Catalog Path \"/no/such/folder\" is not exists.")));

    // Editing shows the row, renames it in place of the old one.
    select(second, 1);
    answerCatalogEdit(second, "btnEdit", [&](TfrmCatalogEdit &edit) {
        EXPECT_EQ(edit.windowTitle(), QStringLiteral("Edit - Letters"));
        EXPECT_EQ(edit.CatalogPath(), folder);
        setText(edit, "edtCatalogName", QStringLiteral("Mail"));
    });
    EXPECT_EQ(rows(second)[1], QStringLiteral("Mail=") + folder);

    // Cancel changes nothing; Delete asks nothing.
    select(second, 1);
    // SetCatalogName changes only the open dialog; Cancel discards it, so the row keeps "Mail".
    answerCatalogEdit(second, "btnEdit", [](TfrmCatalogEdit &edit) { edit.SetCatalogName(QStringLiteral("X")); }, false);
    EXPECT_EQ(rows(second)[1], QStringLiteral("Mail=") + folder);
    select(second, 1);
    click(second, "btnDelete");
    EXPECT_EQ(rows(second).size(), 1);
    // Still the single refusal message from the missing folder: Delete removed the row without any
    // prompt.
    EXPECT_EQ(script.messages().size(), 1);
}

TEST_F(OptionsDialogTest, DefaultCatalogIsNeitherEditedNorDeleted)
{
    TCatalogs catalogs;
    settings.options().GetTemplateCatalogs(catalogs);
    // Added straight into the store, so the dialog opens with the default row 0 and "other" as row
    // 1.
    settings.options().AddCatalog(QStringLiteral("other"), folder);
    TfrmOptions dialog(settings.options());
    dialog.show();
    select(dialog, 0);
    click(dialog, "btnEdit");
    click(dialog, "btnDelete");
    // Edit and Delete on the default row each show one plain notice with no icon, leave both rows
    // and record no catalog change.
    EXPECT_EQ(script.texts(), QStringList({QStringLiteral("Can not edit default catalog."),
                                           QStringLiteral("Can not delete default catalog.")}));
    EXPECT_EQ(script.messages()[0].icon, PromptIcon::None);
    EXPECT_EQ(rows(dialog).size(), 2);
    EXPECT_FALSE(dialog.IsCatalogChange());

    // A "templates" catalog elsewhere is an ordinary one.
    settings.options().DeleteCatalog(QStringLiteral("templates"));
    settings.options().AddCatalog(QStringLiteral("templates"), folder);
    TfrmOptions moved(settings.options());
    moved.show();
    select(moved, 1);
    ASSERT_TRUE(rows(moved)[1].startsWith(QStringLiteral("templates=")));
    click(moved, "btnDelete");
    EXPECT_EQ(rows(moved), QStringList(QStringLiteral("other=") + folder));
}

TEST_F(OptionsDialogTest, WithoutSelectionEditAndDeleteDoNothing)
{
    TfrmOptions dialog(settings.options());
    dialog.show();
    // Clears the current item so that Edit and Delete have no row to act on.
    part<QTreeWidget>(dialog, "lvCatalogs")->setCurrentItem(nullptr);
    click(dialog, "btnEdit");
    click(dialog, "btnDelete");
    EXPECT_TRUE(script.messages().isEmpty());
    EXPECT_FALSE(dialog.IsCatalogChange());
}

TEST_F(OptionsDialogTest, NewDatabaseIsMadeAtAFreePathOnly)
{
    TfrmOptions dialog(settings.options());
    // The folder "new" does not exist yet, so making the database here also needs its parent
    // folder made.
    const QString fresh = settings.root() + QStringLiteral("/new/people.db");
    dialog.createDatabase(fresh);
    EXPECT_TRUE(QFile::exists(fresh));
    EXPECT_EQ(settings.options().DBPath(), fresh);
    EXPECT_EQ(part<QLineEdit>(dialog, "eDBPath")->text(), fresh);

    const QString taken = settings.root() + QStringLiteral("/notes.txt");
    QFile file(taken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("keep me");
    file.close();
    // An existing file is refused: one message naming its path, the stored path stays the earlier
    // one, and the file keeps its bytes.
    dialog.createDatabase(taken);
    ASSERT_EQ(script.messages().size(), 1);
    EXPECT_TRUE(script.messages()[0].text.contains(taken));
    EXPECT_EQ(settings.options().DBPath(), fresh);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("keep me"));
}
