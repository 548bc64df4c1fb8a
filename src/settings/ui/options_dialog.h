#pragma once
// The options dialog: tag brackets, the merge default, the template catalogs
// and the profile database. Catalog, merge and database changes are stored
// the moment they are made; the brackets only when "Ok" is pressed.

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class TQMOptions;

class TfrmOptions final : public QDialog {
    Q_OBJECT
public:
    TfrmOptions(TQMOptions &options, QWidget *parent = nullptr);

    // True once an add, edit or delete was passed to the store, whether or
    // not the store accepted it.
    bool IsCatalogChange() const { return FIsCatalogChange; }

    // Makes a new profile database at `path` and makes it the one in use. An
    // existing file is never replaced; the user is told instead.
    void createDatabase(const QString &path);

private:
    void FormCreate();
    void FillCatalogList();
    bool selectedIsDefaultCatalog() const;
    void btnAddClick();
    void btnEditClick();
    void btnDeleteClick();
    void chMergeTagsClick();
    void btnOKClick();
    void chooseDatabase();
    void newDatabase();

    TQMOptions &FOptions;
    bool FIsCatalogChange = false;

    QLineEdit *eLeftBracket;
    QLineEdit *eRightBracket;
    QCheckBox *chMergeTags;
    QTreeWidget *lvCatalogs;
    QPushButton *btnAdd, *btnEdit, *btnDelete;
    QLineEdit *eDBPath;
    QPushButton *btnChooseDB, *btnNewDB;
    QPushButton *btnOK;
};
