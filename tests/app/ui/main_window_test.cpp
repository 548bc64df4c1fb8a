/*
 * Checks the main window with no page open. It covers the caption, menus and client size at start,
 * each action's caption, hint and icon, and what commands do without a page. It also covers the
 * font size and font name controls, the recent-file list kept in the registry across restarts, and
 * how profile database failures are reported. SetUp stores a fresh database path before any test
 * builds a window, since construction loads the profiles, and modal dialogs are answered from a
 * zero-delay timer queued before the command.
 */
#include "app/ui/main_window.h"
#include "profiles/profile_database.h"
#include "settings/registry.h"
#include "support/scripted_prompt.h"
#include "support/temp_settings.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// A window over settings of its own, with a profile database that exists.
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        databasePath = settings.root() + QStringLiteral("/profiles.db");
        // The path is stored before any window is made: the constructor opens the database and
        // fills the profile combo from it.
        createProfileDatabase(databasePath);
        settings.options().SetDBPath(databasePath);
    }

    template<typename T>
    static T *part(const QWidget &window, const char *name)
    {
        T *child = window.findChild<T *>(QLatin1String(name));
        if (!child)
            ADD_FAILURE() << "no " << name;
        return child;
    }

    static QAction *action(const QWidget &window, const char *name) { return part<QAction>(window, name); }

    // Gives a menu as plain text, mnemonic ampersands removed and separators written as a dash, so
    // it compares against a list.
    static QStringList menuCaptions(const QMenu *menu)
    {
        QStringList captions;
        for (const QAction *item : menu->actions())
            captions.append(item->isSeparator() ? QStringLiteral("-") : item->text().remove(u'&'));
        return captions;
    }

    TempSettings settings;
    ScriptedPrompt script;
    QString databasePath;
};

} // namespace

TEST_F(MainWindowTest, OpensWithCaptionMenusAndClientSize)
{
    TfrmMDIMain window;
    window.show();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Quillmere"));
    EXPECT_EQ(window.centralWidget()->size().width(), 927);
    // The window's height includes the menu bar, so the client height is the window's less the
    // bar's.
    EXPECT_EQ(window.size().height() - window.menuBar()->height(), 572);

    const QList<QAction *> menus = window.menuBar()->actions();
    // Four top-level menus, checked in order with every item and separator under each.
    ASSERT_EQ(menus.size(), 4);
    const QList<std::pair<QString, QStringList>> expected = {
        {QStringLiteral("File"),
         {QStringLiteral("Open"), QStringLiteral("Open recent"), QStringLiteral("-"),
          QStringLiteral("Close"), QStringLiteral("Close all"), QStringLiteral("-"),
          QStringLiteral("Exit")}},
        {QStringLiteral("Templates"),
         {QStringLiteral("Load template"), QStringLiteral("-"), QStringLiteral("Add template"),
          QStringLiteral("Add catalog"), QStringLiteral("-"), QStringLiteral("Edit template"),
          QStringLiteral("-"), QStringLiteral("Remove")}},
        {QStringLiteral("Tools"),
         {QStringLiteral("Build"), QStringLiteral("-"), QStringLiteral("Auto Fill"),
          QStringLiteral("Edit profiles"), QStringLiteral("-"), QStringLiteral("Options")}},
        {QStringLiteral("Help"), {QStringLiteral("About"), QStringLiteral("Help")}},
    };
    for (int i = 0; i < menus.size(); ++i) {
        EXPECT_EQ(menus[i]->text().remove(u'&'), expected[i].first);
        EXPECT_EQ(menuCaptions(menus[i]->menu()), expected[i].second) << i;
    }
    // The profile combo lists the database's profiles, the first one chosen.
    const auto *profiles = part<QComboBox>(window, "cbProfiles");
    // The database made in SetUp has at least one profile, and the first is chosen at start.
    ASSERT_GE(profiles->count(), 1);
    EXPECT_EQ(profiles->currentIndex(), 0);
    EXPECT_TRUE(script.messages().isEmpty());
}

TEST_F(MainWindowTest, EveryActionHasItsCaptionAndHint)
{
    TfrmMDIMain window;
    struct Row {
        const char *name;
        const char *caption;
        const char *hint;
    };
    // Rows with an empty caption have no text, only a picture and a hint.
    const Row rows[] = {
        {"actionAddTemplate", "Add template", "Add template"},
        {"actionAddCatalog", "Add catalog", "Add catalog"},
        {"actionRemove", "Remove", "Remove"},
        {"actionLoadTemplate", "Load template", "Load template"},
        {"actionLoadTemplateFrom", "Load from", "Load template from any location"},
        {"actionEditTemplate", "Edit template", "Edit template"},
        {"actAutoFill", "Auto Fill", "AutoFill"},
        {"actionBuild", "Build", "Build document"},
        {"actionHelp", "Help", "View Help"},
        {"actionAbout", "About", "About"},
        {"actEditProfiles", "Edit profiles", "Edit profiles"},
        {"actionOptions", "Options", "Show options"},
        {"actionClosePage", "Close", "Close current page"},
        {"actionCloseAllPage", "Close all", "Close all pages"},
        {"actionClose", "Close", "Close Quillmere"},
        {"actMergeLabels", "Merge", "Merge tags"},
        {"actionLBLPrev", "", "Previous tag"},
        {"actionLBLNext", "", "Next tag"},
        {"actionClearLabel", "", "Clear tags"},
        {"actionBold", "", "Bold"},
        {"actionItalic", "", "Italic"},
        {"actionUnderline", "", "Underline"},
        {"actionStrike", "", "Strike"},
        {"actionFontColor", "", "Choose font color"},
        {"actionBackGraundColor", "", "Choose background color"},
    };
    for (const Row &row : rows) {
        const QAction *a = action(window, row.name);
        ASSERT_TRUE(a) << row.name;
        EXPECT_EQ(a->text(), QLatin1String(row.caption)) << row.name;
        EXPECT_EQ(a->statusTip(), QLatin1String(row.hint)) << row.name;
        // Only the merge switch goes without a picture: its box says it all.
        EXPECT_EQ(a->icon().isNull(), QByteArray(row.name) == "actMergeLabels") << row.name;
    }
}

TEST_F(MainWindowTest, WithoutPageCommandsDoNothingButMergeToggles)
{
    TfrmMDIMain window;
    window.show();
    // Each command that needs a page is run with none open; it must leave itself unchecked, show
    // no message and open no tab.
    for (const char *name : {"actionBuild", "actAutoFill", "actionLBLPrev", "actionLBLNext",
                             "actionClearLabel", "actionBold", "actionItalic", "actionUnderline",
                             "actionStrike", "actionClosePage", "actionCloseAllPage"}) {
        action(window, name)->trigger();
        EXPECT_FALSE(action(window, name)->isChecked()) << name;
    }
    auto *merge = part<QCheckBox>(window, "chMergeTags");
    // A click four pixels in at half height lands on the box; the action and the box must then
    // agree.
    QTest::mouseClick(merge, Qt::LeftButton, {}, QPoint(4, merge->height() / 2));
    EXPECT_TRUE(action(window, "actMergeLabels")->isChecked());
    EXPECT_TRUE(merge->isChecked());
    // Triggering the action unticks the box, so the two stay in step in both directions.
    action(window, "actMergeLabels")->trigger();
    EXPECT_FALSE(merge->isChecked());

    auto *fonts = part<QComboBox>(window, "actFontName");
    // activated is emitted directly, as a user choice would be, when the list has a second family.
    if (fonts->count() > 1)
        fonts->activated(1);
    EXPECT_TRUE(script.messages().isEmpty());
    EXPECT_EQ(part<QTabWidget>(window, "pcWorkPages")->count(), 0);
}

TEST_F(MainWindowTest, SizeEditClampsWhatIsTyped)
{
    TfrmMDIMain window;
    window.show();
    auto *size = part<QSpinBox>(window, "actFontSize");
    const struct {
        const char *typed;
        int shown;
    } cases[] = {{"2", 4}, {"100", 72}, {"12", 12}, {"4", 4}, {"72", 72}};
    for (const auto &c : cases) {
        // Selecting all first makes the typed text replace the value rather than add to it.
        size->selectAll();
        QTest::keyClicks(size, QLatin1String(c.typed));
        QTest::keyClick(size, Qt::Key_Return);
        EXPECT_EQ(size->value(), c.shown) << c.typed;
        EXPECT_EQ(size->text(), QString::number(c.shown)) << c.typed;
    }
}

TEST_F(MainWindowTest, FontListNamesEachFamilyOnce)
{
    TfrmMDIMain window;
    const auto *fonts = part<QComboBox>(window, "actFontName");
    QStringList names;
    for (int i = 0; i < fonts->count(); ++i)
        names.append(fonts->itemText(i));
    ASSERT_FALSE(names.isEmpty());
    // removeDuplicates returns how many it dropped, so zero means each family appears once.
    EXPECT_EQ(names.removeDuplicates(), 0);
}

TEST_F(MainWindowTest, DocumentTitleNamesTheFileInBothTitles)
{
    TfrmMDIMain window;
    window.SetDocumentTitle(QStringLiteral("offer.doc"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Quillmere - [offer.doc]"));
    EXPECT_EQ(window.windowIconText(), QStringLiteral("[offer.doc] - Quillmere"));
}

TEST_F(MainWindowTest, RecentListKeepsTheLastTenAcrossARestart)
{
    QStringList opened;
    {
        TfrmMDIMain window;
        EXPECT_TRUE(window.recentFiles().isEmpty());
        // Eleven files are added, one more than the list keeps, so the first is dropped and the
        // rest stay oldest first.
        for (int i = 1; i <= 11; ++i) {
            opened.append(QStringLiteral("/t/letter %1 & co.docx").arg(i));
            window.AddRecentFile(opened.constLast());
        }
        EXPECT_EQ(window.recentFiles(), opened.mid(1));
        const auto *menu = part<QMenu>(window, "OpenrecentItem");
        // The newest entry is last, its ampersand doubled so the menu shows it as text, not a
        // shortcut.
        EXPECT_EQ(menu->actions().constLast()->text(), QStringLiteral("/t/letter 11 && co.docx"));
    }
    // The first window's scope has ended, so its shutdown has written the list that this new
    // window reads back.
    TfrmMDIMain restarted;
    EXPECT_EQ(restarted.recentFiles(), opened.mid(1));
}

TEST_F(MainWindowTest, RecentListSkipsValuesThatAreNoPaths)
{
    {
        TRegistry registry;
        // Values are named by position; one holds an integer rather than a path.
        registry.OpenKey(QStringLiteral("\\SOFTWARE\\qmere\\Recent"), true);
        registry.WriteString(QStringLiteral("0"), QStringLiteral("/t/a.rtf"));
        registry.WriteInteger(QStringLiteral("1"), 7);
        registry.WriteString(QStringLiteral("2"), QStringLiteral("/t/a.rtf"));
    }
    TfrmMDIMain window;
    // The integer value is skipped and the two equal paths both kept, in the order of their names.
    EXPECT_EQ(window.recentFiles(), QStringList({QStringLiteral("/t/a.rtf"), QStringLiteral("/t/a.rtf")}));
}

TEST_F(MainWindowTest, FirstShutDownCreatesTheRecentKey)
{
    {
        // A window made and destroyed with nothing opened still creates the Recent key on the way
        // out.
        TfrmMDIMain window;
    }
    TRegistry registry;
    EXPECT_TRUE(registry.KeyExists(QStringLiteral("\\SOFTWARE\\qmere\\Recent")));
}

TEST_F(MainWindowTest, DatabaseThatCannotOpenIsReportedOnceAndLeavesNoProfiles)
{
    // The settings root is a directory, so the database cannot open there; the one message must
    // name that path.
    settings.options().SetDBPath(settings.root());
    TfrmMDIMain window;
    ASSERT_EQ(script.messages().size(), 1);
    EXPECT_TRUE(script.messages()[0].text.contains(settings.root())) << script.messages()[0].text.toStdString();
    EXPECT_EQ(part<QComboBox>(window, "cbProfiles")->count(), 0);
}

TEST_F(MainWindowTest, ProfilesEditorClosedByItsFrameStillRefillsTheProfiles)
{
    TfrmMDIMain window;
    window.show();
    auto *profiles = part<QComboBox>(window, "cbProfiles");
    // The combo is emptied first so that a refill after the editor closes can be seen.
    profiles->clear();
    // The editor is modal; the queued timer closes it through its frame, not its buttons, once its
    // event loop runs.
    QTimer::singleShot(0, [] {
        QWidget *editor = QApplication::activeModalWidget();
        ASSERT_TRUE(editor);
        editor->close();
    });
    action(window, "actEditProfiles")->trigger();
    EXPECT_GE(profiles->count(), 1);
    EXPECT_EQ(profiles->currentIndex(), 0);
}

TEST_F(MainWindowTest, FormattingBarControlsKeepTheirAccessibleNames)
{
    TfrmMDIMain window;
    // Accessible names let screen readers name the formatting bar's controls; the profile combo
    // only needs to have one.
    EXPECT_EQ(part<QComboBox>(window, "actFontName")->accessibleName(), QStringLiteral("Font name"));
    EXPECT_EQ(part<QSpinBox>(window, "actFontSize")->accessibleName(), QStringLiteral("Font size"));
    EXPECT_EQ(part<QComboBox>(window, "cbProfiles")->accessibleName().isEmpty(), false);
}
