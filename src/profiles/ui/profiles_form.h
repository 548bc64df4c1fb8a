#pragma once
// The profiles editor: a modal window whose four pages list the profiles,
// show the selected profile's auto-fill values, the tag name each auto-fill
// field fills, and its custom tag/value pairs. Everything read and written
// goes through the profile managers; a page's values are stored when the page
// is left or "Ok" is pressed, each page in one transaction.

#include "profiles/ui/profiles_icons.h"

#include <QDialog>
#include <QList>
#include <functional>
#include <memory>

class QKeySequence;
class QPlainTextEdit;
class QTabWidget;
class QToolBar;
class TProfileGrid;
class TProfilesManager;
class TSQLiteDB;

class TfrmProfiles final : public QDialog {
    Q_OBJECT
public:
    enum Page { PageProfiles, PageAutoFillInfo, PageAutoFillFields, PageCustomFields };

    // Lists the profiles of `db`, which must stay open while the window lives.
    TfrmProfiles(QWidget *parent, TSQLiteDB *db);
    ~TfrmProfiles() override;

private:
    // Building the window.
    void buildWindow();
    QWidget *createProfilesPage();
    QWidget *createAutoFillInfoPage();
    QWidget *createAutoFillFieldsPage();
    QWidget *createCustomFieldsPage();
    QToolBar *createToolBar(const QString &name, const QString &accessibleName);
    void addToolButton(QToolBar *bar, const char *name, const QString &hint, ProfilesImage image,
                       const std::function<void()> &handler, const QKeySequence &shortcut = {});
    QWidget *addValueControl(QWidget *control, const char *name);

    // Tool buttons.
    void ToolButton1Click();
    void ToolButton2Click();
    void ToolButton4Click();
    void ToolButton5Click(int page);
    void ToolButton8Click();
    void ToolButton9Click();
    void ToolButton10Click();

    // Page changes: the page left is stored before the page entered is loaded.
    void pagesCurrentChanged(int page);
    void pcWorkPagesChanging(int leaving);
    void pcWorkPagesChange(int entered);
    // Shows the page in force again after a change that failed.
    void showActivePage();
    void btnOKClick();

    void StringGrid1SelectCell(int column, int row);

    void LoadProfiles();
    void LoadAutoFillInfo();
    void SaveAutoFillInfo();
    void LoadAutoFillFields();
    void SaveAutoFillFields();
    void LoadCustomFields();
    void ResetProfileGrid();
    void ResetFieldGrid(TProfileGrid &grid);

    // The id of the profile on the profile grid's current row; 0 or less for none.
    qint32 selectedProfile() const;
    // True when a profile is selected; otherwise says that one must be chosen.
    bool profileChosen();
    qint32 currentCustomField() const;

    TSQLiteDB *FDB;
    std::unique_ptr<TProfilesManager> FProfilesManager;
    QTabWidget *pcWorkPages;
    TProfileGrid *StringGrid1;
    TProfileGrid *StringGrid2;
    TProfileGrid *StringGrid3;
    QPlainTextEdit *Memo2;
    // The Auto-Fill Information page's value controls in page order; each
    // one's object name is the key its value is stored under.
    QList<QWidget *> m_valueControls;
    int m_activePage = PageProfiles;
};
