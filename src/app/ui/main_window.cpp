/*
 * Main window: a tab per opened template, a template tree, font and style controls that act on the
 * active page's current tag, a profile list read from an optional database, and a recent-files
 * menu kept in the registry. Opening a template makes a page and connects its documentLoaded and
 * labelChanged signals back here, so the title and the format controls follow that page. The path
 * goes into the recent list only once the page has loaded. The options object is installed for the
 * window's lifetime, and the one it replaced is restored in the destructor. Every page shares the
 * single database connection, so the connection is switched only while no page is open.
 */
#include "app/ui/main_window.h"

#include "app/ui/app_icons.h"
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
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>

namespace {

const QString kProductName = QStringLiteral("Quillmere");
// When a path is added and the menu already holds this many, the oldest entry is removed first.
constexpr int kMaxRecentFiles = 10;
// The range the size box is clamped to before a size is sent to a page.
constexpr int kMinFontSize = 4;
constexpr int kMaxFontSize = 72;
// Marks the extra item of a font that is not installed.
constexpr int kNotInstalledRole = Qt::UserRole + 1;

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
    // The menu bar's height is added so that the area below it, not the whole window, gets
    // kClientSize.
    resize(kClientSize.width(), kClientSize.height() + menuBar()->sizeHint().height());

    FOptions = std::make_unique<TQMOptions>();
    // installQMOptions returns the options that were installed before; the destructor puts them
    // back.
    FPreviousOptions = installQMOptions(FOptions.get());
    setWindowTitle(kProductName);
    actMergeLabels->setChecked(FOptions->MergeTags());
    // While FChangeSize is true, edits in the size box reach the page; ShowLabelFormat clears it
    // while it sets the box itself.
    FChangeSize = true;
    FillFontList();
    LoadRecentFiles();
    runCommand([this] { FTemplsTree->FillTemplateTree(); });
    // Enables the tree commands to match the tree as it was just filled.
    updateTreeCommands();
    // Action hints reach the status bar as status tips, which QMainWindow shows there.
    createTemplatesFolder();
    openDatabase();
    runCommand([this] { FillProfileList(); });
}

TfrmMDIMain::~TfrmMDIMain()
{
    // Recent files are saved while the menu still exists, before the database and options are
    // released.
    SaveRecentFiles();
    if (FDB) {
        try {
            FDB->Close();
        } catch (const std::exception &) {
            // The connection goes with the window either way; its destructor closes it quietly.
        }
        FDB.reset();
    }
    // The options that were installed before this window come back before its own are freed.
    installQMOptions(FPreviousOptions);
    FOptions.reset();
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
    // With no tab, callers get null and withActivePage does nothing; a current widget that is not
    // a TWorkPage also gives null.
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
    // Every page gets the same database connection, or null when none is open.
    auto *page = new TWorkPage(pcWorkPages, FDB.get());
    // The page is captured, so the handler knows which page finished loading.
    connect(page, &TWorkPage::documentLoaded, this,
            [this, page](const QString &fileName) { DocumentLoaded(page, fileName); });
    connect(page, &TWorkPage::labelChanged, this, &TfrmMDIMain::LabelChanged);
    addWorkPage(page, QFileInfo(path).fileName());
    // A new page merges tags as chMergeTags shows at this moment.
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
    // The tab widget's signals stay blocked while the tab is added and selected, so the
    // page-change handler does not run for a page that is still loading.
    const QSignalBlocker programChange(pcWorkPages);
    const int index = pcWorkPages->addTab(page, appIcon("x-office-document", "document"), caption);
    // The close button gets the tab's name, so each close button has its own accessible name.
    if (QWidget *close = pcWorkPages->tabBar()->tabButton(index, QTabBar::RightSide))
        close->setAccessibleName(QStringLiteral("Close %1").arg(caption));
    pcWorkPages->setCurrentIndex(index);
}

void TfrmMDIMain::closeWorkPage(int index)
{
    auto *page = qobject_cast<TWorkPage *>(pcWorkPages->widget(index));
    if (!page)
        return;
    // A busy page's job is waited for, so the page is not deleted while its load or build runs.
    if (page->isBusy())
        page->waitForJob();
    // Blocked so that removing the tab does not run the page-change handler for a page about to
    // go.
    const QSignalBlocker programChange(pcWorkPages);
    pcWorkPages->removeTab(index);
    // removeTab only detaches the widget from the tab widget, so the page is deleted here.
    delete page;
}

void TfrmMDIMain::actionClosePageExecute()
{
    if (pcWorkPages->count() > 0)
        closeWorkPage(pcWorkPages->currentIndex());
}

void TfrmMDIMain::actionCloseAllPageExecute()
{
    // Closes the last tab each time, so the indices of the remaining tabs do not shift.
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
    // Example: fileName "a.docx" gives the title "Quillmere - [a.docx]".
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
    // The tab text is the file name addWorkPage was given, the same text DocumentLoaded uses.
    SetDocumentTitle(pcWorkPages->tabText(index));
    ShowLabelFormat(page->CurrentLabel());
    // The merge action shows the page's own setting, since each page keeps its own.
    actMergeLabels->setChecked(page->MergeLabels());
}

void TfrmMDIMain::ShowLabelFormat(const TWordLabel *label)
{
    if (!label)
        return;
    const TLabelFont &font = label->Font();
    ShowFontName(font.Name());
    // While FChangeSize is false, actFontSizeChange sends nothing, so setting the box from the tag
    // does not send the size back to the page.
    FChangeSize = false;
    // A tag size of 10.5 shows as 11.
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
    // Any earlier not-installed item is removed first, so there is at most one.
    if (actFontName->count() > 0 && actFontName->itemData(0, kNotInstalledRole).toBool())
        actFontName->removeItem(0);
    // Exact and case-sensitive: "arial" does not select "Arial" and is added as not installed.
    int index = actFontName->findText(name, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    // An empty name is not added; index stays -1 and the box shows no selection.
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
    // Duplicate family names are dropped, and the database's order is kept.
    for (const QString &family : QFontDatabase::families()) {
        if (!names.contains(family))
            names.append(family);
    }
    actFontName->addItems(names);
}

void TfrmMDIMain::FillProfileList()
{
    cbProfiles->clear();
    // Without a database the list stays empty, and actAutoFillExecute then passes -1.
    if (!FDB)
        return;
    TProfilesManager profiles(*FDB);
    for (int i = 0; i < profiles.Count(); ++i) {
        const TProfileData profile = profiles.GetProfileItem(i);
        // The profile id is stored as the item's data; actAutoFillExecute reads it back.
        cbProfiles->addItem(profile.name, profile.id);
    }
    if (cbProfiles->count() > 0)
        cbProfiles->setCurrentIndex(0);
}

void TfrmMDIMain::actFontNameChange(int index)
{
    // An index of -1 means no item is chosen, so no page is told.
    if (index < 0)
        return;
    const QString name = actFontName->itemText(index);
    withActivePage([&](TWorkPage &page) { page.actionFontNameChange(name); });
}

void TfrmMDIMain::actFontSizeChange()
{
    // An empty box is still being edited, so no size is sent yet.
    if (actFontSize->text().isEmpty())
        return;
    // Example: 100 becomes 72 and is written back into the box.
    const int size = std::clamp(actFontSize->value(), kMinFontSize, kMaxFontSize);
    if (size != actFontSize->value()) {
        // Signals are blocked so that writing back the clamped value does not start this handler
        // again.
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
    // The value is -1 when no profile is chosen, otherwise the id FillProfileList stored.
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
    // The picker pops up at the mouse position.
    picker.popup(QCursor::pos());
}

bool TfrmMDIMain::event(QEvent *event)
{
    // Every event except the color message goes to QMainWindow; the color message is handled here
    // and reported as handled by returning true.
    if (event->type() != TColorChosenEvent::WM_COLORCHOSEN)
        return QMainWindow::event(event);
    // The cast holds because the event's type was checked just above.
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
    // The tree is refilled only when the catalog setting changed.
    if (options.IsCatalogChange())
        FTemplsTree->FillTemplateTree();
    const bool merge = FOptions->MergeTags();
    // The active page is told only when the option differs from what the action shows.
    if (merge != actMergeLabels->isChecked()) {
        actMergeLabels->setChecked(merge);
        withActivePage([&](TWorkPage &page) { page.actionMergeLabels(merge); });
    }
    switchDatabase();
}

void TfrmMDIMain::switchDatabase()
{
    // The path matches the open connection, so nothing changes.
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
    // Reached with no page open, or with no database at all.
    if (FDB) {
        FDB->Close();
        FDB.reset();
    }
    // A failed open shows a warning and leaves FDB null, and the profile list then stays empty.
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
        // Kept in its own scope, so the editor is destroyed before the list is refilled.
        TfrmProfiles profiles(this, FDB.get());
        profiles.exec();
    }
    // However the editor was closed, profiles added there can be chosen at once.
    FillProfileList();
}

void TfrmMDIMain::AddRecentFile(const QString &path)
{
    const QList<QAction *> items = OpenrecentItem->actions();
    // At ten entries the first one added is removed from the menu and deleted, so the menu never
    // holds more than ten.
    if (items.size() >= kMaxRecentFiles) {
        OpenrecentItem->removeAction(items.first());
        delete items.first();
    }
    QAction *item = OpenrecentItem->addAction(appIcon("document-open-recent", "recent"), path);
    // A path holding "&" must not turn into a mnemonic.
    item->setText(QString(path).replace(u'&', QStringLiteral("&&")));
    // The data keeps the path as given; recentFiles and RecentFileClick read it from there.
    item->setData(path);
}

QStringList TfrmMDIMain::recentFiles() const
{
    QStringList paths;
    // The paths come back oldest first, the order AddRecentFile builds and LoadRecentFiles
    // restores.
    for (const QAction *item : OpenrecentItem->actions())
        paths.append(item->data().toString());
    return paths;
}

void TfrmMDIMain::RecentFileClick(QAction *item)
{
    // Opened directly rather than through openAndRemember, so the list stays as it is.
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
        // A failed save is only reported, and the window still closes.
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
    // The window closes only after every page has finished its job.
    QMainWindow::closeEvent(event);
}
