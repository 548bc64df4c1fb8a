#pragma once
// The program's one main window: menus, both tool bars, the template tree,
// one tab per open template and the status bar. It owns the options store and
// the profile database, and carries every tag and formatting command to the
// page of the active tab.

#include <QMainWindow>
#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QMenu;
class QSpinBox;
class QTabWidget;
class QToolBar;
class TemplsTree;
class TQMOptions;
class TSQLiteDB;
class TWordLabel;
class TWorkPage;
class TfrmColorInput;
class TColorChosenEvent;
enum class TColorType;

class TfrmMDIMain final : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmMDIMain(QWidget *parent = nullptr);
    ~TfrmMDIMain() override;

    // The page of the active tab; nullptr when no page is open.
    TWorkPage *GetActiveWorkPage() const;

    // Opens `path` in a new tab and starts loading it there; the page
    // reports a failed load itself and stays, empty.
    TWorkPage *OpenTemplate(const QString &path);
    // The tree's selected template, opened and remembered.
    void LoadSelectedTemplate();
    void LoadTemplateFromFile();
    // Opens each file as the open dialog does, reporting each failure; used
    // for files named on the command line or handed over by a second start.
    void OpenFiles(const QStringList &paths);

    void SetDocumentTitle(const QString &fileName);
    // Shows the tag's font in the formatting tool bar; nullptr changes nothing.
    void ShowLabelFormat(const TWordLabel *label);

    void FillFontList();
    void ShowFontName(const QString &name);
    void FillProfileList();

    // The "Open recent" sub-menu, oldest first, at most ten entries.
    void AddRecentFile(const QString &path);
    void LoadRecentFiles();
    void SaveRecentFiles();
    QStringList recentFiles() const;

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // The client area below the menu bar at start.
    static constexpr QSize kClientSize{927, 572};

    void createActions();
    void createMenus();
    void createToolBars();
    void createBody();
    void openDatabase();
    // Follows a database path changed in the options.
    void switchDatabase();
    void createTemplatesFolder();
    void updateTreeCommands();

    QAction *addAction(const char *name, const QString &caption, const QString &hint,
                       const char *themeIcon, const char *fallbackIcon);
    void connectCommand(QAction *action, void (TfrmMDIMain::*handler)());
    // Runs `body` on the active page, when there is one.
    void withActivePage(const std::function<void(TWorkPage &)> &body);

    // OpenTemplate, then AddRecentFile once the template has loaded.
    void openAndRemember(const QString &path);
    void addWorkPage(TWorkPage *page, const QString &caption);
    void closeWorkPage(int index);

    // Command handlers.
    void actAutoFillExecute();
    void actMergeLabelsExecute();
    void styleActionExecute(QAction *action, void (TWorkPage::*command)());
    void showColorInput(TfrmColorInput &picker, TColorType kind);
    void WMColorChosen(const TColorChosenEvent &message);
    void actionOptionsExecute();
    void actEditProfilesExecute();
    void actionHelpExecute();
    void actionClosePageExecute();
    void actionCloseAllPageExecute();
    void actFontNameChange(int index);
    void actFontSizeChange();
    void pcWorkPagesChange(int index);
    void RecentFileClick(QAction *item);
    void DocumentLoaded(TWorkPage *page, const QString &fileName);
    void LabelChanged(TWordLabel *label);

    std::unique_ptr<TfrmColorInput> FFontColorInput;
    std::unique_ptr<TfrmColorInput> FBackgroundColorInput;
    std::unique_ptr<TQMOptions> FOptions;
    TQMOptions *FPreviousOptions = nullptr;
    std::unique_ptr<TSQLiteDB> FDB;
    bool FChangeSize = true;

    QAction *actionAddTemplate, *actionAddCatalog, *actionRemove;
    QAction *actionLoadTemplate, *actionLoadTemplateFrom, *actionEditTemplate;
    QAction *actAutoFill, *actionBuild, *actionHelp, *actionAbout;
    QAction *actEditProfiles, *actionOptions;
    QAction *actionClosePage, *actionCloseAllPage, *actionClose;
    QAction *actMergeLabels, *actionLBLPrev, *actionLBLNext, *actionClearLabel;
    QAction *actionBold, *actionItalic, *actionUnderline, *actionStrike;
    QAction *actionFontColor, *actionBackGraundColor;

    QMenu *OpenrecentItem;
    QToolBar *ToolBar1, *ToolBar2;
    TemplsTree *FTemplsTree;
    QCheckBox *chMergeTags;
    QComboBox *actFontName;
    QSpinBox *actFontSize;
    QComboBox *cbProfiles;
    QTabWidget *pcWorkPages;
};
