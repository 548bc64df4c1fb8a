/*
 * Drives the main window with pages open. Each test gets a fresh window over temporary settings
 * and a newly created profile database. Templates are written under the settings root, opened
 * through the window and waited on before tabs, rows, titles or the formatting bar are read. Modal
 * dialogs are answered from a zero-delay timer queued before the command that opens them, and
 * ScriptedPrompt collects each message the window shows.
 */
#include "app/ui/main_window.h"
#include "app/ui/templates_tree.h"
#include "engine/labels/word_label.h"
#include "fixtures/docx_builder.h"
#include "profiles/profile_database.h"
#include "profiles/sqlite_db.h"
#include "settings/qm_options.h"
#include "settings/ui/options_dialog.h"
#include "support/scripted_prompt.h"
#include "support/temp_settings.h"
#include "workpage/ui/color_chosen_event.h"
#include "workpage/ui/work_area.h"
#include "workpage/ui/work_grid_model.h"
#include "workpage/ui/work_page.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// A window over settings of its own, with the sample profile database, and
// templates made by code.
class MainWindowPagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The database is created and its path stored before the window exists, because the window
        // reads its profiles while it is being constructed.
        const QString database = settings.root() + QStringLiteral("/profiles.db");
        createProfileDatabase(database);
        settings.options().SetDBPath(database);
        window = std::make_unique<TfrmMDIMain>();
        window->show();
    }

    // The default text names Name twice and City once, so a page made from it has three rows
    // unmerged and two merged; the options test counts on exactly that.
    QString docx(const QString &name, const QString &text = QStringLiteral("{{Name}} lives in {{City}}, {{Name}}."))
    {
        const QString path = settings.root() + u'/' + name;
        EXPECT_TRUE(fixtures::writeDocx(path, fixtures::para(text)));
        return path;
    }

    TWorkPage *open(const QString &path)
    {
        // OpenTemplate hands back the page at once; waitForJob waits for its load job to end so
        // the rows and the current tag are there before a test reads them.
        TWorkPage *page = window->OpenTemplate(path);
        page->waitForJob();
        return page;
    }

    template<typename T>
    T *part(const char *name) const
    {
        // A control missing under this name is recorded as a failure that names it, and null is
        // returned.
        T *child = window->findChild<T *>(QLatin1String(name));
        if (!child)
            ADD_FAILURE() << "no " << name;
        return child;
    }

    QAction *action(const char *name) const { return part<QAction>(name); }
    QTabWidget *tabs() const { return part<QTabWidget>("pcWorkPages"); }

    static QStringList values(TWorkPage &page)
    {
        // Reads the Values column of the page's grid model row by row, so the list's size is also
        // the row count.
        const QAbstractItemModel &model = *page.WorkArea()->model();
        QStringList texts;
        for (int r = 0; r < model.rowCount(); ++r)
            texts.append(model.index(r, WorkGridModel::ValuesColumn).data().toString());
        return texts;
    }

    void typeSize(const QString &text)
    {
        auto *size = part<QSpinBox>("actFontSize");
        // Selecting all and pressing Backspace empties the box first, so an empty text commits a
        // blank box with Return.
        size->selectAll();
        QTest::keyClick(size, Qt::Key_Backspace);
        if (!text.isEmpty())
            QTest::keyClicks(size, text);
        QTest::keyClick(size, Qt::Key_Return);
    }

    // Members are destroyed in reverse order, so the window goes first while its temporary
    // settings and prompt script still exist.
    TempSettings settings;
    ScriptedPrompt script;
    std::unique_ptr<TfrmMDIMain> window;
};

} // namespace

TEST_F(MainWindowPagesTest, SameTemplateTwiceGivesTwoTabsAndCloseAllLeavesNone)
{
    const QString offer = docx(QStringLiteral("offer.doc"));
    open(offer);
    open(offer);
    open(docx(QStringLiteral("letter.docx")));
    ASSERT_EQ(tabs()->count(), 3);
    EXPECT_EQ(tabs()->tabText(0), QStringLiteral("offer.doc"));
    EXPECT_EQ(tabs()->tabText(1), QStringLiteral("offer.doc"));
    // The page opened last is active, so both titles name letter.docx, the program name first in
    // one and last in the other.
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Quillmere - [letter.docx]"));
    EXPECT_EQ(window->windowIconText(), QStringLiteral("[letter.docx] - Quillmere"));
    EXPECT_TRUE(script.messages().isEmpty());

    // A tab's own button closes its page; the last one activated stays active.
    tabs()->tabBar()->tabCloseRequested(1);
    EXPECT_EQ(tabs()->count(), 2);
    action("actionCloseAllPage")->trigger();
    EXPECT_EQ(tabs()->count(), 0);
    EXPECT_EQ(window->GetActiveWorkPage(), nullptr);
}

TEST_F(MainWindowPagesTest, SizeEditClampsAndAppliesToTheCurrentTag)
{
    TWorkPage *page = open(docx(QStringLiteral("t.docx")));
    ASSERT_NE(page->CurrentLabel(), nullptr);
    const struct {
        const char *typed;
        double applied;
    } cases[] = {{"2", 4}, {"100", 72}, {"13", 13}, {"", 13}};
    for (const auto &c : cases) {
        typeSize(QLatin1String(c.typed));
        EXPECT_EQ(page->CurrentLabel()->Font().Size(), c.applied) << c.typed;
    }
}

TEST_F(MainWindowPagesTest, TagInAFontNotInstalledShowsItsNameAndSendsNoSizeBack)
{
    TWorkPage *page = open(docx(QStringLiteral("t.docx")));
    TWordLabel *current = page->CurrentLabel();
    ASSERT_NE(current, nullptr);
    const double sizeBefore = current->Font().Size();
    auto *fonts = part<QComboBox>("actFontName");

    // A label outside any page: showing its format must fill the bar without writing anything back
    // to the page's current tag.
    TWordLabel other;
    other.Font().SetName(QStringLiteral("No Such Typeface 7"));
    other.Font().SetSize(sizeBefore + 5);
    other.Font().SetStyle(TFontStyle::Bold, true);
    other.Font().SetStyle(TFontStyle::StrikeOut, true);
    window->ShowLabelFormat(&other);

    // The tag's own font is shown, though no such font is installed.
    EXPECT_EQ(fonts->currentText(), QStringLiteral("No Such Typeface 7"));
    // The spin box holds whole points, so the label's size is compared after rounding.
    EXPECT_EQ(part<QSpinBox>("actFontSize")->value(), qRound(sizeBefore + 5));
    EXPECT_TRUE(action("actionBold")->isChecked());
    EXPECT_FALSE(action("actionItalic")->isChecked());
    EXPECT_TRUE(action("actionStrike")->isChecked());
    EXPECT_EQ(current->Font().Size(), sizeBefore);

    // A font that is installed is shown, and the extra item goes.
    other.Font().SetName(fonts->itemText(fonts->count() - 1));
    window->ShowLabelFormat(&other);
    EXPECT_EQ(fonts->findText(QStringLiteral("No Such Typeface 7")), -1);
    EXPECT_EQ(fonts->currentText(), other.Font().Name());
}

TEST_F(MainWindowPagesTest, StyleAndColourCommandsReachTheCurrentTag)
{
    TWorkPage *page = open(docx(QStringLiteral("t.docx")));
    TWordLabel *current = page->CurrentLabel();
    ASSERT_NE(current, nullptr);
    action("actionItalic")->trigger();
    EXPECT_TRUE(current->Font().HasStyle(TFontStyle::Italic));
    EXPECT_TRUE(action("actionItalic")->isChecked());

    // The colour reaches the window as an event; sendEvent delivers it at once, so the tag's
    // colour can be read on the next line.
    TColorChosenEvent red(0x0000FF, TColorType::TXT);
    QCoreApplication::sendEvent(window.get(), &red);
    EXPECT_EQ(current->Font().Color(), 0x0000FFu);
}

TEST_F(MainWindowPagesTest, AutoFillUsesTheChosenProfileAndNoneWithoutProfiles)
{
    TWorkPage *page = open(docx(QStringLiteral("t.docx")));
    auto *profiles = part<QComboBox>("cbProfiles");
    const QString city = QStringLiteral("London");

    // With the profile combo emptied there is no profile to fill from, and the values get no city.
    profiles->clear();
    action("actAutoFill")->trigger();
    EXPECT_FALSE(values(*page).contains(city));

    window->FillProfileList();
    ASSERT_EQ(profiles->currentText(), QStringLiteral("Sample"));
    // Clicking the button named btnactAutoFill covers the path a user takes, after FillProfileList
    // has chosen the Sample profile again.
    QTest::mouseClick(part<QWidget>("btnactAutoFill"), Qt::LeftButton);
    EXPECT_TRUE(values(*page).contains(city));
}

TEST_F(MainWindowPagesTest, UserTabChangeShowsThatPagesTitleAndMergeMode)
{
    open(docx(QStringLiteral("plain.docx")));
    TWorkPage *merged = open(docx(QStringLiteral("merged.docx")));
    // Merge goes to the active page only.
    action("actMergeLabels")->trigger();
    ASSERT_TRUE(merged->MergeLabels());
    // Opening a page is the program's own change: the caption is the loaded one.
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Quillmere - [merged.docx]"));

    QTabBar *bar = tabs()->tabBar();
    // A click at the tab's centre is a user change, the kind that shows that page's title and sets
    // both merge controls from that page.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Quillmere - [plain.docx]"));
    EXPECT_FALSE(action("actMergeLabels")->isChecked());
    EXPECT_FALSE(part<QCheckBox>("chMergeTags")->isChecked());
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    EXPECT_TRUE(part<QCheckBox>("chMergeTags")->isChecked());
}

TEST_F(MainWindowPagesTest, MergeSwitchedOnInTheOptionsRebuildsTheActivePageMerged)
{
    TWorkPage *other = open(docx(QStringLiteral("other.docx")));
    TWorkPage *page = open(docx(QStringLiteral("t.docx")));
    ASSERT_EQ(values(*page).size(), 3);
    // The options dialog runs modally inside trigger, so its answer is queued first; the
    // zero-delay timer fires inside the dialog's own event loop, ticks merge and presses OK.
    QTimer::singleShot(0, [] {
        auto *options = qobject_cast<TfrmOptions *>(QApplication::activeModalWidget());
        ASSERT_TRUE(options);
        auto *merge = options->findChild<QCheckBox *>(QStringLiteral("chMergeTags"));
        QTest::mouseClick(merge, Qt::LeftButton, {}, QPoint(4, merge->height() / 2));
        QTest::mouseClick(options->findChild<QPushButton *>(QStringLiteral("btnOK")), Qt::LeftButton);
    });
    action("actionOptions")->trigger();
    EXPECT_TRUE(action("actMergeLabels")->isChecked());
    EXPECT_TRUE(page->MergeLabels());
    // Name's two occurrences become one row and City stays, so three rows turn into two; the page
    // that was not active keeps its mode.
    EXPECT_EQ(values(*page).size(), 2);
    EXPECT_FALSE(other->MergeLabels());
}

TEST_F(MainWindowPagesTest, FilesFromTheCommandLineOpenAndOnlyLoadedOnesAreRemembered)
{
    const QString good = docx(QStringLiteral("a.docx"));
    const QString gone = settings.root() + QStringLiteral("/missing.docx");
    window->OpenFiles({good, gone});
    // Both paths get a tab, the missing one too, so every tab's job is waited on before counting.
    for (int i = 0; i < tabs()->count(); ++i)
        qobject_cast<TWorkPage *>(tabs()->widget(i))->waitForJob();
    EXPECT_EQ(tabs()->count(), 2);
    // Only the file that loaded is remembered; the missing one gives the single message instead.
    EXPECT_EQ(window->recentFiles(), QStringList(good));
    EXPECT_EQ(script.messages().size(), 1);

    // A recent entry opens a new tab and stays where it is.
    QMenu *recent = part<QMenu>("OpenrecentItem");
    recent->actions().first()->trigger();
    EXPECT_EQ(tabs()->count(), 3);
    EXPECT_EQ(window->recentFiles(), QStringList(good));
}

TEST_F(MainWindowPagesTest, LoadTemplateOpensTheTreesSelectedTemplateAndRemembersIt)
{
    const QString catalog = TQMOptions::DefaultCatalogPath();
    ASSERT_TRUE(QDir().mkpath(catalog));
    const QString path = catalog + QStringLiteral("/offer.docx");
    ASSERT_TRUE(fixtures::writeDocx(path, fixtures::para(QStringLiteral("{{Name}}"))));
    auto *tree = part<TemplsTree>("TemplsTree");
    // The tree is built from the catalog on disk, so the template must be written before this
    // call; its one child is the offer file.
    tree->FillTemplateTree();
    QTreeWidgetItem *root = tree->topLevelItem(0);
    ASSERT_TRUE(root);
    root->setExpanded(true);
    ASSERT_EQ(root->childCount(), 1);
    // With no item chosen the command is disabled; choosing the template item enables it.
    EXPECT_FALSE(action("actionLoadTemplate")->isEnabled());
    tree->setCurrentItem(root->child(0));
    ASSERT_TRUE(action("actionLoadTemplate")->isEnabled());

    action("actionLoadTemplate")->trigger();
    ASSERT_EQ(tabs()->count(), 1);
    qobject_cast<TWorkPage *>(tabs()->widget(0))->waitForJob();
    EXPECT_EQ(tabs()->tabText(0), QStringLiteral("offer.docx"));
    EXPECT_EQ(window->recentFiles(), QStringList(path));
}
