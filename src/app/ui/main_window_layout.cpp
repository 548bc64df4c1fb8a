// How the main window is put together: its actions, menus, tool bars and
// the tree beside the work pages. What the commands do is in main_window.cpp.

#include "app/ui/main_window.h"

#include "app/ui/app_icons.h"
#include "app/ui/font_family_delegate.h"
#include "app/ui/templates_tree.h"
#include "common/ui/command_guard.h"
#include "version/ui/about_dialog.h"
#include "workpage/ui/color_input.h"
#include "workpage/ui/work_page.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Initial width of the template tree in pixels; createBody gives the work pages the rest of
// kClientSize's width, 927 - 225 = 702.
constexpr int kTreeWidth = 225;
// Narrow enough that the whole formatting bar fits beside the tree.
constexpr int kComboWidth = 112;

// A menu item with a caption of its own that runs `action`.
void addMenuAlias(QMenu *menu, const QString &caption, QAction *action)
{
    // The new item only triggers `action`, so both share one handler. The shortcut moves to the
    // item and is cleared on the action, leaving one action that holds the key. Qt fires neither
    // of two enabled actions with the same shortcut. This has to run after createActions has set
    // the shortcuts, or there is nothing to move.
    QAction *item = menu->addAction(action->icon(), caption, action, &QAction::trigger);
    item->setStatusTip(action->statusTip());
    item->setShortcut(action->shortcut());
    action->setShortcut({});
}

} // namespace

// Creates a window-owned action whose object name is `name`; createToolBars builds button names
// from it. `hint` becomes both the tool tip and the status tip, and createActions later extends
// only the tool tip with the shortcut. A null `themeIcon` leaves the action without an icon, as
// with Merge; `fallbackIcon` goes to appIcon with the theme name.
QAction *TfrmMDIMain::addAction(const char *name, const QString &caption, const QString &hint,
                                const char *themeIcon, const char *fallbackIcon)
{
    auto *action = new QAction(caption, this);
    if (themeIcon)
        action->setIcon(appIcon(themeIcon, fallbackIcon));
    action->setObjectName(QLatin1String(name));
    action->setToolTip(hint);
    action->setStatusTip(hint);
    return action;
}

void TfrmMDIMain::connectCommand(QAction *action, void (TfrmMDIMain::*handler)())
{
    // Only takes members of TfrmMDIMain. The tree commands below call TemplsTree methods and are
    // connected with their own lambdas. The inner lambda captures by reference, which is sound
    // because runCommand runs it within this call.
    connect(action, &QAction::triggered, this, [this, handler] { runCommand([&] { (this->*handler)(); }); });
}

// Must run before createMenus, createToolBars and createBody, which all use these actions. The
// shortcut loop must also finish before createMenus, because addMenuAlias moves the shortcuts set
// here.
void TfrmMDIMain::createActions()
{
    actionAddTemplate = addAction("actionAddTemplate", QStringLiteral("Add template"),
                                  QStringLiteral("Add template"), "document-new", "add-template");
    actionAddCatalog = addAction("actionAddCatalog", QStringLiteral("Add catalog"),
                                 QStringLiteral("Add catalog"), "folder-new", "add-catalog");
    actionRemove = addAction("actionRemove", QStringLiteral("Remove"), QStringLiteral("Remove"),
                             "edit-delete", "remove");
    actionLoadTemplate = addAction("actionLoadTemplate", QStringLiteral("Load template"),
                                   QStringLiteral("Load template"), "document-open", "load-template");
    actionLoadTemplateFrom = addAction("actionLoadTemplateFrom", QStringLiteral("Load from"),
                                       QStringLiteral("Load template from any location"),
                                       "folder-open", "load-from");
    actionEditTemplate = addAction("actionEditTemplate", QStringLiteral("Edit template"),
                                   QStringLiteral("Edit template"), "accessories-text-editor",
                                   "edit-template");
    actAutoFill = addAction("actAutoFill", QStringLiteral("Auto Fill"), QStringLiteral("AutoFill"),
                            "x-office-address-book", "auto-fill");
    actionBuild = addAction("actionBuild", QStringLiteral("Build"), QStringLiteral("Build document"),
                            "system-run", "build");
    actionHelp = addAction("actionHelp", QStringLiteral("Help"), QStringLiteral("View Help"),
                           "help-contents", "help");
    actionAbout = addAction("actionAbout", QStringLiteral("About"), QStringLiteral("About"),
                            "help-about", "about");
    actEditProfiles = addAction("actEditProfiles", QStringLiteral("Edit profiles"),
                                QStringLiteral("Edit profiles"), "system-users", "profiles");
    actionOptions = addAction("actionOptions", QStringLiteral("Options"),
                              QStringLiteral("Show options"), "preferences-system", "options");
    actionClosePage = addAction("actionClosePage", QStringLiteral("Close"),
                                QStringLiteral("Close current page"), "document-close", "close-page");
    actionCloseAllPage = addAction("actionCloseAllPage", QStringLiteral("Close all"),
                                   QStringLiteral("Close all pages"), "window-close", "close-all");
    actionClose = addAction("actionClose", QStringLiteral("Close"), QStringLiteral("Close Quillmere"),
                            "application-exit", "exit");
    actMergeLabels = addAction("actMergeLabels", QStringLiteral("Merge"), QStringLiteral("Merge tags"),
                               nullptr, nullptr);
    actMergeLabels->setCheckable(true);
    // The tag and formatting actions get an empty caption because they appear only as icon buttons
    // in the formatting bar. createToolBars names those buttons for screen readers by their hint.
    actionLBLPrev = addAction("actionLBLPrev", QString(), QStringLiteral("Previous tag"),
                              "go-previous", "previous-tag");
    actionLBLNext = addAction("actionLBLNext", QString(), QStringLiteral("Next tag"), "go-next",
                              "next-tag");
    actionClearLabel = addAction("actionClearLabel", QString(), QStringLiteral("Clear tags"),
                                 "edit-clear", "clear-tags");
    actionBold = addAction("actionBold", QString(), QStringLiteral("Bold"), "format-text-bold", "bold");
    actionItalic = addAction("actionItalic", QString(), QStringLiteral("Italic"),
                             "format-text-italic", "italic");
    actionUnderline = addAction("actionUnderline", QString(), QStringLiteral("Underline"),
                                "format-text-underline", "underline");
    actionStrike = addAction("actionStrike", QString(), QStringLiteral("Strike"),
                             "format-text-strikethrough", "strike");
    actionFontColor = addAction("actionFontColor", QString(), QStringLiteral("Choose font color"),
                                "format-text-color", "font-color");
    actionBackGraundColor = addAction("actionBackGraundColor", QString(),
                                      QStringLiteral("Choose background color"), "format-fill-color",
                                      "background-color");

    // Members of the window go through connectCommand. The tree commands that follow call into
    // FTemplsTree, which createBody creates; none of them can fire before that.
    connectCommand(actionLoadTemplateFrom, &TfrmMDIMain::LoadTemplateFromFile);
    connectCommand(actionLoadTemplate, &TfrmMDIMain::LoadSelectedTemplate);
    connect(actionAddTemplate, &QAction::triggered, this,
            [this] { runCommand([this] { FTemplsTree->AddTemplate(); }); });
    connect(actionAddCatalog, &QAction::triggered, this,
            [this] { runCommand([this] { FTemplsTree->AddCatalogFolder(); }); });
    connect(actionRemove, &QAction::triggered, this,
            [this] { runCommand([this] { FTemplsTree->RemoveSelectedNode(); }); });
    connect(actionEditTemplate, &QAction::triggered, this,
            [this] { runCommand([this] { FTemplsTree->EditSelectedTemplate(); }); });
    connectCommand(actAutoFill, &TfrmMDIMain::actAutoFillExecute);
    connectCommand(actionHelp, &TfrmMDIMain::actionHelpExecute);
    connectCommand(actEditProfiles, &TfrmMDIMain::actEditProfilesExecute);
    connectCommand(actionOptions, &TfrmMDIMain::actionOptionsExecute);
    connectCommand(actionClosePage, &TfrmMDIMain::actionClosePageExecute);
    connectCommand(actionCloseAllPage, &TfrmMDIMain::actionCloseAllPageExecute);
    connectCommand(actMergeLabels, &TfrmMDIMain::actMergeLabelsExecute);
    connect(actionAbout, &QAction::triggered, this,
            [this] { runCommand([this] { showAboutBox(this); }); });
    // Connected straight to close rather than through runCommand, so quitting goes through the
    // window's closeEvent like any other close.
    connect(actionClose, &QAction::triggered, this, &QWidget::close);

    // These commands act on the active tab's page; withActivePage makes them do nothing when no
    // template is open.
    connect(actionBuild, &QAction::triggered, this, [this] {
        runCommand([this] { withActivePage([](TWorkPage &page) { page.actionGenerate(); }); });
    });
    connect(actionLBLPrev, &QAction::triggered, this, [this] {
        runCommand([this] { withActivePage([](TWorkPage &page) { page.PreviousLabel(); }); });
    });
    connect(actionLBLNext, &QAction::triggered, this, [this] {
        runCommand([this] { withActivePage([](TWorkPage &page) { page.NextLabel(); }); });
    });
    connect(actionClearLabel, &QAction::triggered, this, [this] {
        runCommand([this] { withActivePage([](TWorkPage &page) { page.Clear(); }); });
    });
    // Font and background colours each use their own picker with its own TColorType, and both
    // pickers are shared by every page.
    connect(actionFontColor, &QAction::triggered, this, [this] {
        runCommand([this] { showColorInput(*FFontColorInput, TColorType::TXT); });
    });
    connect(actionBackGraundColor, &QAction::triggered, this, [this] {
        runCommand([this] { showColorInput(*FBackgroundColorInput, TColorType::BACKGROUND); });
    });

    // The keys people know from their word processor and file manager.
    const std::pair<QAction *, QKeySequence> keys[] = {
        {actionLoadTemplateFrom, QKeySequence::Open},
        {actionClosePage, QKeySequence::Close},
        {actionCloseAllPage, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_W)},
        {actionClose, QKeySequence::Quit},
        {actionLoadTemplate, QKeySequence(Qt::CTRL | Qt::Key_L)},
        {actionAddTemplate, QKeySequence(Qt::CTRL | Qt::Key_N)},
        {actAutoFill, QKeySequence(Qt::Key_F8)},
        {actionBuild, QKeySequence(Qt::Key_F9)},
        {actionHelp, QKeySequence::HelpContents},
        {actionOptions, QKeySequence::Preferences},
        {actionLBLPrev, QKeySequence(Qt::ALT | Qt::Key_Up)},
        {actionLBLNext, QKeySequence(Qt::ALT | Qt::Key_Down)},
        {actionBold, QKeySequence::Bold},
        {actionItalic, QKeySequence::Italic},
        {actionUnderline, QKeySequence::Underline},
    };
    // Appends the key in the platform's own notation to the tool tip, e.g. "Bold" becomes "Bold
    // (Ctrl+B)". A standard key with no binding on this platform leaves the shortcut empty, and
    // the check then keeps the plain hint.
    for (const auto &[action, key] : keys) {
        action->setShortcut(key);
        if (!action->shortcut().isEmpty())
            action->setToolTip(QStringLiteral("%1 (%2)").arg(action->toolTip(),
                                   action->shortcut().toString(QKeySequence::NativeText)));
    }

    // The four style buttons are checkable so they can show the current tag's style. Each click
    // hands the action and the matching TWorkPage command to styleActionExecute.
    const std::pair<QAction *, void (TWorkPage::*)()> styles[] = {
        {actionBold, &TWorkPage::actionBoldClick},
        {actionItalic, &TWorkPage::actionItalicClick},
        {actionUnderline, &TWorkPage::actionUnderlineClick},
        {actionStrike, &TWorkPage::actionStrikeClick},
    };
    for (const auto &[action, command] : styles) {
        action->setCheckable(true);
        // The structured bindings are copied into init-captures because lambdas cannot capture
        // structured bindings before C++20.
        connect(action, &QAction::triggered, this, [this, action = action, command = command] {
            runCommand([&] { styleActionExecute(action, command); });
        });
    }
}

void TfrmMDIMain::createMenus()
{
    // Open and Exit are added as aliases, so they carry their own captions while running the tool
    // bar's actions.
    QMenu *file = menuBar()->addMenu(QStringLiteral("&File"));
    addMenuAlias(file, QStringLiteral("&Open"), actionLoadTemplateFrom);
    OpenrecentItem = file->addMenu(appIcon("document-open-recent", "recent"),
                                   QStringLiteral("Open recent"));
    OpenrecentItem->setObjectName(QStringLiteral("OpenrecentItem"));
    // One handler serves every entry of the sub-menu; the triggered item tells RecentFileClick
    // which file was chosen.
    connect(OpenrecentItem, &QMenu::triggered, this,
            [this](QAction *item) { runCommand([&] { RecentFileClick(item); }); });
    file->addSeparator();
    file->addAction(actionClosePage);
    file->addAction(actionCloseAllPage);
    file->addSeparator();
    // The action's caption is "Close", which the menu already uses for a page.
    addMenuAlias(file, QStringLiteral("E&xit"), actionClose);

    QMenu *templates = menuBar()->addMenu(QStringLiteral("&Templates"));
    templates->addAction(actionLoadTemplate);
    templates->addSeparator();
    templates->addAction(actionAddTemplate);
    templates->addAction(actionAddCatalog);
    templates->addSeparator();
    templates->addAction(actionEditTemplate);
    templates->addSeparator();
    templates->addAction(actionRemove);

    QMenu *tools = menuBar()->addMenu(QStringLiteral("T&ools"));
    tools->addAction(actionBuild);
    tools->addSeparator();
    tools->addAction(actAutoFill);
    tools->addAction(actEditProfiles);
    tools->addSeparator();
    tools->addAction(actionOptions);

    QMenu *help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->addAction(actionAbout);
    help->addAction(actionHelp);
}

void TfrmMDIMain::createToolBars()
{
    // The main bar shows each command with its caption under a 32-pixel icon. It cannot be moved,
    // so the layout that createBody builds stays fixed.
    ToolBar1 = addToolBar(QStringLiteral("Main"));
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);
    ToolBar1->setIconSize(QSize(32, 32));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // A null entry stands for a separator. The casts give the initializer list a single element
    // type, QAction*.
    for (QAction *action : {actionAddTemplate, actionAddCatalog, actionRemove, (QAction *)nullptr,
                            actionLoadTemplate, actionLoadTemplateFrom, actionEditTemplate,
                            (QAction *)nullptr, actAutoFill, actionBuild, (QAction *)nullptr,
                            actionHelp}) {
        if (!action) {
            ToolBar1->addSeparator();
            continue;
        }
        ToolBar1->addAction(action);
        // All main-bar buttons get the same minimum size of 74 by 52, so buttons with short
        // captions are as wide as the others.
        if (auto *button = qobject_cast<QToolButton *>(ToolBar1->widgetForAction(action)))
            button->setMinimumSize(74, 52);
    }

    // Created without addToolBar: createBody puts this bar into the right-hand pane above the
    // tabs, so it spans only the work pages. For that reason createToolBars must run before
    // createBody.
    ToolBar2 = new QToolBar(QStringLiteral("Format"), this);
    ToolBar2->setObjectName(QStringLiteral("ToolBar2"));
    ToolBar2->setMovable(false);
    ToolBar2->setIconSize(QSize(16, 16));

    chMergeTags = new QCheckBox(actMergeLabels->text(), ToolBar2);
    chMergeTags->setObjectName(QStringLiteral("chMergeTags"));
    chMergeTags->setToolTip(actMergeLabels->toolTip());
    chMergeTags->setStatusTip(actMergeLabels->statusTip());
    chMergeTags->setAccessibleName(actMergeLabels->text());
    // The box shows the action's state; a click on it runs the action.
    connect(chMergeTags, &QCheckBox::clicked, this, [this](bool checked) {
        // A click has already flipped the box. It is flipped back, and the action's own toggle
        // sets it through toggled. Example: both off; a click turns the box on, the handler turns
        // it off, and trigger checks the action. toggled(true) then turns the box on, and
        // triggered runs actMergeLabelsExecute.
        chMergeTags->setChecked(!checked);
        actMergeLabels->trigger();
    });
    connect(actMergeLabels, &QAction::toggled, chMergeTags, &QCheckBox::setChecked);
    ToolBar2->addWidget(chMergeTags);
    ToolBar2->addSeparator();
    ToolBar2->addAction(actionLBLPrev);
    ToolBar2->addAction(actionLBLNext);
    ToolBar2->addAction(actionClearLabel);
    ToolBar2->addSeparator();

    actFontName = new QComboBox(ToolBar2);
    actFontName->setObjectName(QStringLiteral("actFontName"));
    actFontName->setAccessibleName(QStringLiteral("Font name"));
    actFontName->setToolTip(QStringLiteral("Font name"));
    actFontName->setFixedWidth(kComboWidth);
    actFontName->setItemDelegate(new FontFamilyDelegate(actFontName));
    actFontName->setMaxVisibleItems(20);
    // activated fires only for a choice made by the user, so showing a label's font in the combo
    // box does not send a font change back to the page.
    connect(actFontName, &QComboBox::activated, this,
            [this](int index) { runCommand([&] { actFontNameChange(index); }); });
    ToolBar2->addWidget(actFontName);

    actFontSize = new QSpinBox(ToolBar2);
    actFontSize->setObjectName(QStringLiteral("actFontSize"));
    actFontSize->setAccessibleName(QStringLiteral("Font size"));
    actFontSize->setToolTip(QStringLiteral("Font size"));
    // Out-of-range sizes are clamped by the handler, which writes the clamped value back.
    actFontSize->setRange(0, 999);
    // Set before valueChanged is connected, so this starting value does not run actFontSizeChange.
    actFontSize->setValue(10);
    // valueChanged fires when editing ends, not on each keystroke. Typing "12" then applies 12
    // once instead of first applying 1.
    actFontSize->setKeyboardTracking(false);
    actFontSize->setFixedWidth(40);
    connect(actFontSize, &QSpinBox::valueChanged, this,
            [this] { runCommand([this] { actFontSizeChange(); }); });
    ToolBar2->addWidget(actFontSize);
    ToolBar2->addSeparator();
    ToolBar2->addAction(actionBold);
    ToolBar2->addAction(actionItalic);
    ToolBar2->addAction(actionUnderline);
    ToolBar2->addAction(actionStrike);
    ToolBar2->addSeparator();
    ToolBar2->addAction(actionFontColor);
    ToolBar2->addAction(actionBackGraundColor);
    ToolBar2->addSeparator();

    // Buttons without a caption are named by their hint for screen readers.
    for (QAction *action : ToolBar2->actions()) {
        auto *button = qobject_cast<QToolButton *>(ToolBar2->widgetForAction(action));
        if (button && action->text().isEmpty())
            button->setAccessibleName(action->statusTip());
    }

    cbProfiles = new QComboBox(ToolBar2);
    cbProfiles->setObjectName(QStringLiteral("cbProfiles"));
    cbProfiles->setAccessibleName(QStringLiteral("Profile"));
    cbProfiles->setToolTip(QStringLiteral("Profile"));
    cbProfiles->setFixedWidth(kComboWidth);
    ToolBar2->addWidget(cbProfiles);
    ToolBar2->addSeparator();

    // "Auto Fill" by its caption beside the profile it uses, Build by its icon.
    const std::pair<QAction *, Qt::ToolButtonStyle> buttons[] = {
        {actAutoFill, Qt::ToolButtonTextOnly}, {actionBuild, Qt::ToolButtonIconOnly}};
    for (const auto &[action, style] : buttons) {
        auto *button = new QToolButton(ToolBar2);
        // The name is derived from the action's object name, e.g. "btnactAutoFill".
        button->setObjectName(QStringLiteral("btn") + action->objectName());
        button->setDefaultAction(action);
        button->setToolButtonStyle(style);
        ToolBar2->addWidget(button);
    }
}

void TfrmMDIMain::createBody()
{
    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("Splitter"));
    // Neither pane can be dragged down to nothing.
    splitter->setChildrenCollapsible(false);

    FTemplsTree = new TemplsTree(splitter);
    FTemplsTree->setObjectName(QStringLiteral("TemplsTree"));
    FTemplsTree->setAccessibleName(QStringLiteral("Templates"));
    connect(FTemplsTree, &TemplsTree::templateOpenRequested, this,
            [this](const QString &path) { runCommand([&] { openAndRemember(path); }); });
    connect(FTemplsTree, &TemplsTree::loadFromRequested, this,
            [this] { runCommand([this] { LoadTemplateFromFile(); }); });
    // The tree reports selection changes, and updateTreeCommands enables the tree commands to
    // match.
    connect(FTemplsTree, &TemplsTree::commandsChanged, this, &TfrmMDIMain::updateTreeCommands);

    auto *right = new QWidget(splitter);
    auto *layout = new QVBoxLayout(right);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Adding the bar to this layout reparents it from the window into the right pane, so it stays
    // above the tabs only.
    layout->addWidget(ToolBar2);
    pcWorkPages = new QTabWidget(right);
    pcWorkPages->setObjectName(QStringLiteral("pcWorkPages"));
    pcWorkPages->setAccessibleName(QStringLiteral("Open templates"));
    // The close button on a tab goes through closeWorkPage, like the Close command.
    pcWorkPages->setTabsClosable(true);
    pcWorkPages->setDocumentMode(true);
    pcWorkPages->setUsesScrollButtons(true);
    connect(pcWorkPages, &QTabWidget::currentChanged, this,
            [this](int index) { runCommand([&] { pcWorkPagesChange(index); }); });
    connect(pcWorkPages, &QTabWidget::tabCloseRequested, this,
            [this](int index) { runCommand([&] { closeWorkPage(index); }); });
    layout->addWidget(pcWorkPages, 1);

    splitter->addWidget(FTemplsTree);
    splitter->addWidget(right);
    // When the window is resized, the extra width goes to the work pages and the tree keeps its
    // width.
    splitter->setStretchFactor(1, 1);
    // 225 for the tree and 927 - 225 = 702 for the pages; the splitter scales these if its actual
    // width differs.
    splitter->setSizes({kTreeWidth, kClientSize.width() - kTreeWidth});
    setCentralWidget(splitter);
    // Tab moves from the tree straight to the Merge box at the start of the formatting bar.
    setTabOrder(FTemplsTree, chMergeTags);
}
