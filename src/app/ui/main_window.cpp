#include "app/ui/main_window.h"

#include "app/ui/app_icons.h"
#include "app/ui/font_family_delegate.h"
#include "app/ui/recent_store.h"
#include "app/ui/templates_tree.h"
#include "common/file_opener.h"
#include "common/program_folder.h"
#include "common/prompt.h"
#include "common/ui/command_guard.h"
#include "engine/labels/word_label.h"
#include "profiles/profile_database.h"
#include "profiles/profiles_manager.h"
#include "profiles/sqlite_db.h"
#include "profiles/ui/profiles_form.h"
#include "settings/qm_options.h"
#include "settings/registry.h"
#include "settings/ui/options_dialog.h"
#include "version/ui/about_dialog.h"
#include "workpage/ui/color_input.h"
#include "workpage/ui/work_page.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QMenuBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QKeySequence>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kProductName = QStringLiteral("Quillmere");
constexpr QSize kClientSize(927, 572);
constexpr int kTreeWidth = 225;
constexpr int kMaxRecentFiles = 10;
constexpr int kMinFontSize = 4;
constexpr int kMaxFontSize = 72;
// Narrow enough that the whole formatting bar fits beside the tree.
constexpr int kComboWidth = 112;
// Marks the extra item of a font that is not installed.
constexpr int kNotInstalledRole = Qt::UserRole + 1;

// A menu item with a caption of its own that runs `action`.
void addMenuAlias(QMenu *menu, const QString &caption, QAction *action)
{
    QAction *item = menu->addAction(action->icon(), caption, action, &QAction::trigger);
    item->setStatusTip(action->statusTip());
    item->setShortcut(action->shortcut());
    action->setShortcut({});
}

} // namespace

TfrmMDIMain::TfrmMDIMain(QWidget *parent)
    : QMainWindow(parent)
    , FFontColorInput(std::make_unique<TfrmColorInput>())
    , FBackgroundColorInput(std::make_unique<TfrmColorInput>())
{
    setObjectName(QStringLiteral("frmMDIMain"));
    createActions();
    createMenus();
    createToolBars();
    createBody();
    statusBar()->setObjectName(QStringLiteral("StatusBar"));
    resize(kClientSize.width(), kClientSize.height() + menuBar()->sizeHint().height());

    FOptions = std::make_unique<TQMOptions>();
    FPreviousOptions = installQMOptions(FOptions.get());
    setWindowTitle(kProductName);
    actMergeLabels->setChecked(FOptions->MergeTags());
    FChangeSize = true;
    FillFontList();
    LoadRecentFiles();
    runCommand([this] { FTemplsTree->FillTemplateTree(); });
    updateTreeCommands();
    // Action hints reach the status bar as status tips, which QMainWindow shows there.
    createTemplatesFolder();
    openDatabase();
    runCommand([this] { FillProfileList(); });
}

TfrmMDIMain::~TfrmMDIMain()
{
    SaveRecentFiles();
    if (FDB) {
        try {
            FDB->Close();
        } catch (const std::exception &) {
            // The connection goes with the window either way; its destructor closes it quietly.
        }
        FDB.reset();
    }
    installQMOptions(FPreviousOptions);
    FOptions.reset();
}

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
    connect(action, &QAction::triggered, this, [this, handler] { runCommand([&] { (this->*handler)(); }); });
}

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
    connect(actionClose, &QAction::triggered, this, &QWidget::close);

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
    for (const auto &[action, key] : keys) {
        action->setShortcut(key);
        if (!action->shortcut().isEmpty())
            action->setToolTip(QStringLiteral("%1 (%2)").arg(action->toolTip(),
                                   action->shortcut().toString(QKeySequence::NativeText)));
    }

    const std::pair<QAction *, void (TWorkPage::*)()> styles[] = {
        {actionBold, &TWorkPage::actionBoldClick},
        {actionItalic, &TWorkPage::actionItalicClick},
        {actionUnderline, &TWorkPage::actionUnderlineClick},
        {actionStrike, &TWorkPage::actionStrikeClick},
    };
    for (const auto &[action, command] : styles) {
        action->setCheckable(true);
        connect(action, &QAction::triggered, this, [this, action = action, command = command] {
            runCommand([&] { styleActionExecute(action, command); });
        });
    }
}

void TfrmMDIMain::createMenus()
{
    QMenu *file = menuBar()->addMenu(QStringLiteral("&File"));
    addMenuAlias(file, QStringLiteral("&Open"), actionLoadTemplateFrom);
    OpenrecentItem = file->addMenu(appIcon("document-open-recent", "recent"),
                                   QStringLiteral("Open recent"));
    OpenrecentItem->setObjectName(QStringLiteral("OpenrecentItem"));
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
    ToolBar1 = addToolBar(QStringLiteral("Main"));
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);
    ToolBar1->setIconSize(QSize(32, 32));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    for (QAction *action : {actionAddTemplate, actionAddCatalog, actionRemove, (QAction *)nullptr,
                            actionLoadTemplate, actionLoadTemplateFrom, actionEditTemplate,
                            (QAction *)nullptr, actAutoFill, actionBuild, (QAction *)nullptr,
                            actionHelp}) {
        if (!action) {
            ToolBar1->addSeparator();
            continue;
        }
        ToolBar1->addAction(action);
        if (auto *button = qobject_cast<QToolButton *>(ToolBar1->widgetForAction(action)))
            button->setMinimumSize(74, 52);
    }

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
    connect(actFontName, &QComboBox::activated, this,
            [this](int index) { runCommand([&] { actFontNameChange(index); }); });
    ToolBar2->addWidget(actFontName);

    actFontSize = new QSpinBox(ToolBar2);
    actFontSize->setObjectName(QStringLiteral("actFontSize"));
    actFontSize->setAccessibleName(QStringLiteral("Font size"));
    actFontSize->setToolTip(QStringLiteral("Font size"));
    // Out-of-range sizes are clamped by the handler, which writes the clamped value back.
    actFontSize->setRange(0, 999);
    actFontSize->setValue(10);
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
    splitter->setChildrenCollapsible(false);

    FTemplsTree = new TemplsTree(splitter);
    FTemplsTree->setObjectName(QStringLiteral("TemplsTree"));
    FTemplsTree->setAccessibleName(QStringLiteral("Templates"));
    connect(FTemplsTree, &TemplsTree::templateOpenRequested, this,
            [this](const QString &path) { runCommand([&] { openAndRemember(path); }); });
    connect(FTemplsTree, &TemplsTree::loadFromRequested, this,
            [this] { runCommand([this] { LoadTemplateFromFile(); }); });
    connect(FTemplsTree, &TemplsTree::commandsChanged, this, &TfrmMDIMain::updateTreeCommands);

    auto *right = new QWidget(splitter);
    auto *layout = new QVBoxLayout(right);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ToolBar2);
    pcWorkPages = new QTabWidget(right);
    pcWorkPages->setObjectName(QStringLiteral("pcWorkPages"));
    pcWorkPages->setAccessibleName(QStringLiteral("Open templates"));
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
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({kTreeWidth, kClientSize.width() - kTreeWidth});
    setCentralWidget(splitter);
    setTabOrder(FTemplsTree, chMergeTags);
}

void TfrmMDIMain::createTemplatesFolder()
{
    // The default catalog's folder; a failure shows in the tree as an empty catalog.
    QDir().mkpath(TQMOptions::DefaultCatalogPath());
}

void TfrmMDIMain::openDatabase()
{
    const QString path = FOptions->DBPath();
    try {
        FDB = openProfileDatabase(path);
    } catch (const std::exception &e) {
        // Without its database the program still fills templates; only profiles are missing.
        FDB.reset();
        prompt().message(QStringLiteral("%1\nProfiles are not available until a database is "
                                        "chosen in the options.")
                             .arg(QString::fromUtf8(e.what())),
                         PromptIcon::Warning, PromptButtons::Ok);
    }
}

TWorkPage *TfrmMDIMain::GetActiveWorkPage() const
{
    if (pcWorkPages->count() == 0)
        return nullptr;
    return qobject_cast<TWorkPage *>(pcWorkPages->currentWidget());
}

void TfrmMDIMain::withActivePage(const std::function<void(TWorkPage &)> &body)
{
    if (TWorkPage *page = GetActiveWorkPage())
        body(*page);
}

TWorkPage *TfrmMDIMain::OpenTemplate(const QString &path)
{
    auto *page = new TWorkPage(pcWorkPages, FDB.get());
    connect(page, &TWorkPage::documentLoaded, this,
            [this, page](const QString &fileName) { DocumentLoaded(page, fileName); });
    connect(page, &TWorkPage::labelChanged, this, &TfrmMDIMain::LabelChanged);
    addWorkPage(page, QFileInfo(path).fileName());
    page->LoadTemplate(path, chMergeTags->isChecked());
    return page;
}

void TfrmMDIMain::openAndRemember(const QString &path)
{
    TWorkPage *page = OpenTemplate(path);
    // Only a template that loaded is worth a place in the list.
    connect(page, &TWorkPage::documentLoaded, this, [this, path] { AddRecentFile(path); },
            Qt::SingleShotConnection);
}

void TfrmMDIMain::addWorkPage(TWorkPage *page, const QString &caption)
{
    page->setObjectName(QStringLiteral("WorkPage"));
    page->setAutoFillBackground(true);
    QPalette sheet = page->palette();
    sheet.setColor(QPalette::Window, QColor(0xD2, 0xE3, 0xFA));
    page->setPalette(sheet);
    const QSignalBlocker programChange(pcWorkPages);
    const int index = pcWorkPages->addTab(page, appIcon("x-office-document", "document"), caption);
    if (QWidget *close = pcWorkPages->tabBar()->tabButton(index, QTabBar::RightSide))
        close->setAccessibleName(QStringLiteral("Close %1").arg(caption));
    pcWorkPages->setCurrentIndex(index);
}

void TfrmMDIMain::closeWorkPage(int index)
{
    auto *page = qobject_cast<TWorkPage *>(pcWorkPages->widget(index));
    if (!page)
        return;
    if (page->isBusy())
        page->waitForJob();
    const QSignalBlocker programChange(pcWorkPages);
    pcWorkPages->removeTab(index);
    delete page;
}

void TfrmMDIMain::actionClosePageExecute()
{
    if (pcWorkPages->count() > 0)
        closeWorkPage(pcWorkPages->currentIndex());
}

void TfrmMDIMain::actionCloseAllPageExecute()
{
    while (pcWorkPages->count() > 0)
        closeWorkPage(pcWorkPages->count() - 1);
}

void TfrmMDIMain::updateTreeCommands()
{
    const TTemplTreeCommands commands = FTemplsTree->Commands();
    actionAddTemplate->setEnabled(commands.addTemplate);
    actionAddCatalog->setEnabled(commands.addCatalog);
    actionRemove->setEnabled(commands.remove);
    actionLoadTemplate->setEnabled(commands.loadTemplate);
    actionEditTemplate->setEnabled(commands.editTemplate);
}

void TfrmMDIMain::LoadSelectedTemplate()
{
    const QString path = FTemplsTree->SelectedTemplatePath();
    if (!path.isEmpty())
        openAndRemember(path);
}

void TfrmMDIMain::LoadTemplateFromFile()
{
    const QString file = QFileDialog::getOpenFileName(
        this, QStringLiteral("Open"), QString(),
        QStringLiteral("Templates (*.doc *.docx *.rtf)"));
    if (!file.isEmpty())
        openAndRemember(file);
}

void TfrmMDIMain::OpenFiles(const QStringList &paths)
{
    for (const QString &path : paths) {
        runCommand([&] { openAndRemember(path); });
    }
}

void TfrmMDIMain::SetDocumentTitle(const QString &fileName)
{
    setWindowTitle(kProductName + QStringLiteral(" - [") + fileName + u']');
    // The title the task bar and a minimised window show.
    setWindowIconText(u'[' + fileName + QStringLiteral("] - ") + kProductName);
}

void TfrmMDIMain::DocumentLoaded(TWorkPage *page, const QString &fileName)
{
    SetDocumentTitle(QFileInfo(fileName).fileName());
    ShowLabelFormat(page->CurrentLabel());
}

void TfrmMDIMain::LabelChanged(TWordLabel *label)
{
    ShowLabelFormat(label);
}

void TfrmMDIMain::pcWorkPagesChange(int index)
{
    TWorkPage *page = GetActiveWorkPage();
    if (!page)
        return;
    SetDocumentTitle(pcWorkPages->tabText(index));
    ShowLabelFormat(page->CurrentLabel());
    actMergeLabels->setChecked(page->MergeLabels());
}

void TfrmMDIMain::ShowLabelFormat(const TWordLabel *label)
{
    if (!label)
        return;
    const TLabelFont &font = label->Font();
    ShowFontName(font.Name());
    FChangeSize = false;
    actFontSize->setValue(qRound(font.Size()));
    FChangeSize = true;
    actionBold->setChecked(font.HasStyle(TFontStyle::Bold));
    actionItalic->setChecked(font.HasStyle(TFontStyle::Italic));
    actionUnderline->setChecked(font.HasStyle(TFontStyle::Underline));
    actionStrike->setChecked(font.HasStyle(TFontStyle::StrikeOut));
}

// A font the document names but this machine lacks is shown all the same,
// as an extra first item that goes again when another font is shown.
void TfrmMDIMain::ShowFontName(const QString &name)
{
    if (actFontName->count() > 0 && actFontName->itemData(0, kNotInstalledRole).toBool())
        actFontName->removeItem(0);
    int index = actFontName->findText(name, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (index < 0 && !name.isEmpty()) {
        actFontName->insertItem(0, name);
        actFontName->setItemData(0, true, kNotInstalledRole);
        actFontName->setItemData(0, QStringLiteral("%1 (not installed)").arg(name), Qt::ToolTipRole);
        index = 0;
    }
    actFontName->setCurrentIndex(index);
}

void TfrmMDIMain::FillFontList()
{
    actFontName->clear();
    QStringList names;
    for (const QString &family : QFontDatabase::families()) {
        if (!names.contains(family))
            names.append(family);
    }
    actFontName->addItems(names);
}

void TfrmMDIMain::FillProfileList()
{
    cbProfiles->clear();
    if (!FDB)
        return;
    TProfilesManager profiles(*FDB);
    for (int i = 0; i < profiles.Count(); ++i) {
        const TProfileData profile = profiles.GetProfileItem(i);
        cbProfiles->addItem(profile.name, profile.id);
    }
    if (cbProfiles->count() > 0)
        cbProfiles->setCurrentIndex(0);
}

void TfrmMDIMain::actFontNameChange(int index)
{
    if (index < 0)
        return;
    const QString name = actFontName->itemText(index);
    withActivePage([&](TWorkPage &page) { page.actionFontNameChange(name); });
}

void TfrmMDIMain::actFontSizeChange()
{
    if (actFontSize->text().isEmpty())
        return;
    const int size = std::clamp(actFontSize->value(), kMinFontSize, kMaxFontSize);
    if (size != actFontSize->value()) {
        const QSignalBlocker writeBack(actFontSize);
        actFontSize->setValue(size);
    }
    if (FChangeSize)
        withActivePage([&](TWorkPage &page) { page.actionFontSizeChange(size); });
}

void TfrmMDIMain::styleActionExecute(QAction *action, void (TWorkPage::*command)())
{
    TWorkPage *page = GetActiveWorkPage();
    if (!page) {
        // The click toggled the action; without a page its state stays as it was.
        action->setChecked(!action->isChecked());
        return;
    }
    (page->*command)();
}

void TfrmMDIMain::actMergeLabelsExecute()
{
    const bool merge = actMergeLabels->isChecked();
    withActivePage([&](TWorkPage &page) { page.actionMergeLabels(merge); });
}

void TfrmMDIMain::actAutoFillExecute()
{
    TWorkPage *page = GetActiveWorkPage();
    if (!page)
        return;
    const int id = cbProfiles->currentIndex() < 0 ? -1 : cbProfiles->currentData().toInt();
    page->actionAutoFill(id);
}

void TfrmMDIMain::actionHelpExecute()
{
    try {
        openFileExternally(programFolder() + QStringLiteral("help/index.html"));
    } catch (const std::exception &) {
        // A help page that cannot be shown is no reason to interrupt the user's work.
    }
}

void TfrmMDIMain::showColorInput(TfrmColorInput &picker, TColorType kind)
{
    picker.Init(kind);
    picker.SetParentHWND(this);
    picker.popup(QCursor::pos());
}

bool TfrmMDIMain::event(QEvent *event)
{
    if (event->type() != TColorChosenEvent::WM_COLORCHOSEN)
        return QMainWindow::event(event);
    runCommand([&] { WMColorChosen(static_cast<const TColorChosenEvent &>(*event)); });
    return true;
}

void TfrmMDIMain::WMColorChosen(const TColorChosenEvent &message)
{
    withActivePage([&](TWorkPage &page) { page.actionColorChosen(message); });
}

void TfrmMDIMain::actionOptionsExecute()
{
    TfrmOptions options(*FOptions, this);
    if (options.exec() != QDialog::Accepted)
        return;
    if (options.IsCatalogChange())
        FTemplsTree->FillTemplateTree();
    const bool merge = FOptions->MergeTags();
    if (merge != actMergeLabels->isChecked()) {
        actMergeLabels->setChecked(merge);
        withActivePage([&](TWorkPage &page) { page.actionMergeLabels(merge); });
    }
    switchDatabase();
}

void TfrmMDIMain::switchDatabase()
{
    if (FDB && FDB->FileName() == FOptions->DBPath())
        return;
    // Open pages hold the connection they were given; a new one would leave
    // them filling from the old database with ids from the new one.
    if (FDB && pcWorkPages->count() > 0) {
        prompt().message(QStringLiteral("Quillmere uses the profile database \"%1\" from its "
                                        "next start.")
                             .arg(FOptions->DBPath()),
                         PromptIcon::Information, PromptButtons::Ok);
        return;
    }
    if (FDB) {
        FDB->Close();
        FDB.reset();
    }
    openDatabase();
    FillProfileList();
}

void TfrmMDIMain::actEditProfilesExecute()
{
    if (!FDB) {
        prompt().message(QStringLiteral("There is no profile database to edit. Choose one or make a "
                                        "new one in the options."),
                         PromptIcon::Information, PromptButtons::Ok);
        return;
    }
    {
        TfrmProfiles profiles(this, FDB.get());
        profiles.exec();
    }
    // However the editor was closed, profiles added there can be chosen at once.
    FillProfileList();
}

void TfrmMDIMain::AddRecentFile(const QString &path)
{
    const QList<QAction *> items = OpenrecentItem->actions();
    if (items.size() >= kMaxRecentFiles) {
        OpenrecentItem->removeAction(items.first());
        delete items.first();
    }
    QAction *item = OpenrecentItem->addAction(appIcon("document-open-recent", "recent"), path);
    // A path holding "&" must not turn into a mnemonic.
    item->setText(QString(path).replace(u'&', QStringLiteral("&&")));
    item->setData(path);
}

QStringList TfrmMDIMain::recentFiles() const
{
    QStringList paths;
    for (const QAction *item : OpenrecentItem->actions())
        paths.append(item->data().toString());
    return paths;
}

void TfrmMDIMain::RecentFileClick(QAction *item)
{
    OpenTemplate(item->data().toString());
}

void TfrmMDIMain::LoadRecentFiles()
{
    TRegistry registry;
    for (const QString &path : readRecentFiles(registry))
        AddRecentFile(path);
}

void TfrmMDIMain::SaveRecentFiles()
{
    try {
        TRegistry registry;
        writeRecentFiles(registry, recentFiles());
    } catch (const std::exception &e) {
        prompt().message(QString::fromUtf8(e.what()), PromptIcon::Warning, PromptButtons::Ok);
    }
}

void TfrmMDIMain::closeEvent(QCloseEvent *event)
{
    // A page that is loading or building finishes before the window goes.
    for (int i = 0; i < pcWorkPages->count(); ++i) {
        if (auto *page = qobject_cast<TWorkPage *>(pcWorkPages->widget(i)); page && page->isBusy())
            page->waitForJob();
    }
    QMainWindow::closeEvent(event);
}
