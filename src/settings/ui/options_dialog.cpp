/*
 * Builds a modal options form over a TQMOptions store and keeps the widgets and the store in step.
 * The constructor lays out a single General tab and wires each button, the check box and catalog
 * double-clicks to a handler run through runCommand. It then calls FormCreate to load the stored
 * values. Each catalog handler writes to the store and then rebuilds the list from it with
 * FillCatalogList, so the list shows what the store holds rather than what was typed. Of all the
 * settings, only the brackets are validated, and only btnOKClick writes them.
 */
#include "settings/ui/options_dialog.h"

#include "common/program_folder.h"
#include "common/prompt.h"
#include "common/ui/command_guard.h"
#include "profiles/profile_database.h"
#include "settings/qm_options.h"
#include "settings/ui/catalog_edit_dialog.h"
#include "settings/ui/options_style.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Name of the built-in catalog. Together with its folder under programFolder(), it identifies the
// one row that cannot be edited or deleted.
const QString kDefaultCatalogName = QStringLiteral("templates");
const QString kDatabaseFilter = QStringLiteral("Profile databases (*.db);;All files (*)");

// Appends a slash unless one is already there, so "a/b" and "a/b/" both give "a/b/". This lets
// catalog paths written either way compare equal.
QString withSlash(const QString &path)
{
    return path.endsWith(u'/') ? path : path + u'/';
}

// Shows a message whose only button is Ok, through the shared prompt.
void tell(const QString &text, PromptIcon icon = PromptIcon::None)
{
    prompt().message(text, icon, PromptButtons::Ok);
}

// Caption for a bracket edit: bold text, with its colour set through the palette's WindowText
// role.
QLabel *bracketLabel(const QString &caption, QWidget *parent)
{
    auto *label = new QLabel(caption, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(0x3B, 0x5A, 0x82));
    label->setPalette(palette);
    return label;
}

// autoDefault is turned off so that a focused catalog or database button does not take Enter away
// from Ok, which is the dialog's default button.
QPushButton *dialogButton(const QString &caption, const char *name, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    // The object name lets the button be found by name with findChild.
    button->setObjectName(QLatin1String(name));
    button->setMinimumSize(75, 25);
    button->setAutoDefault(false);
    return button;
}

} // namespace

TfrmOptions::TfrmOptions(TQMOptions &options, QWidget *parent)
    : QDialog(parent)
    , FOptions(options)
{
    setObjectName(QStringLiteral("frmOptions"));
    setWindowTitle(QStringLiteral("Options"));

    auto *OptionsPages = new QTabWidget(this);
    OptionsPages->setObjectName(QStringLiteral("OptionsPages"));
    auto *TabGeneral = new QWidget(OptionsPages);
    OptionsPages->addTab(TabGeneral, QStringLiteral("General"));

    auto *GroupBox2 = new QGroupBox(QStringLiteral("Tag brackets"), TabGeneral);
    GroupBox2->setFixedWidth(272);
    eLeftBracket = new QLineEdit(GroupBox2);
    eLeftBracket->setObjectName(QStringLiteral("eLeftBracket"));
    eLeftBracket->setAccessibleName(QStringLiteral("Left"));
    eRightBracket = new QLineEdit(GroupBox2);
    eRightBracket->setObjectName(QStringLiteral("eRightBracket"));
    eRightBracket->setAccessibleName(QStringLiteral("Right"));
    auto *brackets = new QGridLayout(GroupBox2);
    QLabel *Label1 = bracketLabel(QStringLiteral("&Left"), GroupBox2);
    QLabel *Label2 = bracketLabel(QStringLiteral("&Right"), GroupBox2);
    Label1->setBuddy(eLeftBracket);
    Label2->setBuddy(eRightBracket);
    brackets->addWidget(Label1, 0, 0);
    brackets->addWidget(Label2, 0, 1);
    // Both bracket edits get the same fixed width and the shared edit background.
    for (QLineEdit *edit : {eLeftBracket, eRightBracket}) {
        edit->setFixedWidth(121);
        setEditBackground(edit);
    }
    brackets->addWidget(eLeftBracket, 1, 0);
    brackets->addWidget(eRightBracket, 1, 1);

    chMergeTags = new QCheckBox(QStringLiteral("&Merge tags"), TabGeneral);
    chMergeTags->setObjectName(QStringLiteral("chMergeTags"));
    // The handler is tied to clicked rather than toggled, because clicked is not emitted by
    // setChecked. As a result, FormCreate loading the stored value does not write that value
    // straight back.
    connect(chMergeTags, &QCheckBox::clicked, this,
            [this] { runCommand([this] { chMergeTagsClick(); }); });
    auto *top = new QHBoxLayout;
    top->addWidget(GroupBox2);
    top->addWidget(chMergeTags, 0, Qt::AlignTop);
    top->addStretch(1);

    auto *GroupBox1 = new QGroupBox(QStringLiteral("Catalogs"), TabGeneral);
    lvCatalogs = new QTreeWidget(GroupBox1);
    lvCatalogs->setObjectName(QStringLiteral("lvCatalogs"));
    lvCatalogs->setAccessibleName(QStringLiteral("Catalogs"));
    lvCatalogs->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Path")});
    lvCatalogs->setRootIsDecorated(false);
    lvCatalogs->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Rows cannot be edited in place; every change goes through TfrmCatalogEdit.
    lvCatalogs->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvCatalogs->setColumnWidth(0, 100);
    lvCatalogs->setColumnWidth(1, 290);
    setEditBackground(lvCatalogs);
    btnAdd = dialogButton(QStringLiteral("&Add"), "btnAdd", GroupBox1);
    btnEdit = dialogButton(QStringLiteral("&Edit"), "btnEdit", GroupBox1);
    btnDelete = dialogButton(QStringLiteral("&Delete"), "btnDelete", GroupBox1);
    connect(btnAdd, &QPushButton::clicked, this, [this] { runCommand([this] { btnAddClick(); }); });
    connect(btnEdit, &QPushButton::clicked, this, [this] { runCommand([this] { btnEditClick(); }); });
    connect(btnDelete, &QPushButton::clicked, this,
            [this] { runCommand([this] { btnDeleteClick(); }); });
    // Double-clicking a row does the same as pressing Edit, including the default-catalog refusal.
    connect(lvCatalogs, &QTreeWidget::itemDoubleClicked, this,
            [this] { runCommand([this] { btnEditClick(); }); });
    auto *catalogButtons = new QHBoxLayout;
    catalogButtons->addWidget(btnAdd);
    catalogButtons->addWidget(btnEdit);
    catalogButtons->addWidget(btnDelete);
    catalogButtons->addStretch(1);
    auto *catalogs = new QVBoxLayout(GroupBox1);
    catalogs->addWidget(lvCatalogs, 1);
    catalogs->addLayout(catalogButtons);

    auto *GroupBox3 = new QGroupBox(QStringLiteral("Profile database"), TabGeneral);
    eDBPath = new QLineEdit(GroupBox3);
    eDBPath->setObjectName(QStringLiteral("eDBPath"));
    eDBPath->setAccessibleName(QStringLiteral("Profile database"));
    // The path is read-only, so it changes only through Choose or New and always matches what was
    // stored.
    eDBPath->setReadOnly(true);
    setEditBackground(eDBPath);
    btnChooseDB = dialogButton(QStringLiteral("&Choose..."), "btnChooseDB", GroupBox3);
    btnChooseDB->setToolTip(QStringLiteral("Use an existing profile database"));
    btnNewDB = dialogButton(QStringLiteral("&New..."), "btnNewDB", GroupBox3);
    btnNewDB->setToolTip(QStringLiteral("Create a new profile database"));
    connect(btnChooseDB, &QPushButton::clicked, this,
            [this] { runCommand([this] { chooseDatabase(); }); });
    connect(btnNewDB, &QPushButton::clicked, this, [this] { runCommand([this] { newDatabase(); }); });
    auto *database = new QHBoxLayout(GroupBox3);
    database->addWidget(eDBPath, 1);
    database->addWidget(btnChooseDB);
    database->addWidget(btnNewDB);

    auto *general = new QVBoxLayout(TabGeneral);
    general->addLayout(top);
    general->addWidget(GroupBox1, 1);
    general->addWidget(GroupBox3);

    btnOK = dialogButton(QStringLiteral("Ok"), "btnOK", this);
    // As the default button, Ok is what Enter triggers anywhere in the dialog.
    btnOK->setDefault(true);
    connect(btnOK, &QPushButton::clicked, this, [this] { runCommand([this] { btnOKClick(); }); });
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(btnOK);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(OptionsPages, 1);
    layout->addLayout(bottom);
    // The size is fixed at no less than 416 by 375, and grows to the layout's size hint when the
    // contents need more room.
    setFixedSize(QSize(416, 311 + 64).expandedTo(sizeHint()));

    // Values are loaded only after every widget they fill exists.
    FormCreate();
}

void TfrmOptions::FormCreate()
{
    FIsCatalogChange = false;
    FillCatalogList();
    chMergeTags->setChecked(FOptions.MergeTags());
    eLeftBracket->setText(FOptions.LeftBracket());
    eRightBracket->setText(FOptions.RightBracket());
    eDBPath->setText(FOptions.DBPath());
}

void TfrmOptions::FillCatalogList()
{
    // clear() deletes the old items, so the current selection is lost after every rebuild.
    lvCatalogs->clear();
    TCatalogs catalogs;
    FOptions.GetTemplateCatalogs(catalogs);
    for (const TTemplateCatalog &catalog : catalogs)
        new QTreeWidgetItem(lvCatalogs, {catalog.CatalogName, catalog.CatalogPath});
}

// Requires a current row; both callers check for one first. Returns true only for a row named
// "templates" whose path, once a slash is added, equals programFolder() followed by "templates/".
// A "templates" row pointing anywhere else is treated as an ordinary catalog.
bool TfrmOptions::selectedIsDefaultCatalog() const
{
    const QTreeWidgetItem *row = lvCatalogs->currentItem();
    return row->text(0) == kDefaultCatalogName
        && withSlash(row->text(1)) == programFolder() + kDefaultCatalogName + u'/';
}

void TfrmOptions::btnAddClick()
{
    TfrmCatalogEdit edit(this);
    // If the dialog is cancelled, neither the store nor FIsCatalogChange is touched.
    if (edit.exec() != QDialog::Accepted)
        return;
    FOptions.AddCatalog(edit.CatalogName(), edit.CatalogPath());
    FillCatalogList();
    FIsCatalogChange = true;
}

void TfrmOptions::btnEditClick()
{
    const QTreeWidgetItem *row = lvCatalogs->currentItem();
    if (!row)
        return;
    if (selectedIsDefaultCatalog()) {
        tell(QStringLiteral("Can not edit default catalog."));
        return;
    }
    // The old name is kept because the edit dialog may rename the catalog, and the store finds the
    // catalog by its old name.
    const QString oldName = row->text(0);
    TfrmCatalogEdit edit(this);
    edit.SetCatalogName(oldName);
    edit.SetCatalogPath(row->text(1));
    if (edit.exec() != QDialog::Accepted)
        return;
    FOptions.EditCatalog(oldName, edit.CatalogName(), edit.CatalogPath());
    FillCatalogList();
    FIsCatalogChange = true;
}

void TfrmOptions::btnDeleteClick()
{
    const QTreeWidgetItem *row = lvCatalogs->currentItem();
    if (!row)
        return;
    if (selectedIsDefaultCatalog()) {
        tell(QStringLiteral("Can not delete default catalog."));
        return;
    }
    // The catalog is removed by its name, with no confirmation asked.
    FOptions.DeleteCatalog(row->text(0));
    FIsCatalogChange = true;
    FillCatalogList();
}

void TfrmOptions::chMergeTagsClick()
{
    // When clicked fires, isChecked() already returns the new state.
    FOptions.SetMergeTags(chMergeTags->isChecked());
}

void TfrmOptions::btnOKClick()
{
    // The dialog stays open after this warning, and neither bracket is stored.
    if (eLeftBracket->text().isEmpty() || eRightBracket->text().isEmpty()) {
        tell(QStringLiteral("Brackets can not be blank."), PromptIcon::Warning);
        return;
    }
    FOptions.SetLeftBracket(eLeftBracket->text());
    FOptions.SetRightBracket(eRightBracket->text());
    // The dialog is accepted only after both brackets have been stored.
    accept();
}

void TfrmOptions::chooseDatabase()
{
    // The file picker opens at the current database. It returns an empty path on cancel, which
    // leaves the store unchanged.
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Profile database"),
                                                      eDBPath->text(), kDatabaseFilter);
    if (path.isEmpty())
        return;
    FOptions.SetDBPath(path);
    eDBPath->setText(path);
}

void TfrmOptions::newDatabase()
{
    // The picker starts in the current database's folder. Qt's overwrite question is turned off
    // because createDatabase refuses existing files with its own warning.
    const QString path = QFileDialog::getSaveFileName(
        this, QStringLiteral("New profile database"), QFileInfo(eDBPath->text()).absolutePath(),
        kDatabaseFilter, nullptr, QFileDialog::DontConfirmOverwrite);
    if (!path.isEmpty())
        createDatabase(path);
}

void TfrmOptions::createDatabase(const QString &path)
{
    // When the file already exists, nothing is created and the current database stays in use.
    if (QFileInfo::exists(path)) {
        tell(QStringLiteral("The file \"%1\" already exists. Choose a new name for the new "
                            "profile database.")
                 .arg(path),
             PromptIcon::Warning);
        return;
    }
    // The store and the path edit switch to the new file only after createProfileDatabase has
    // returned.
    createProfileDatabase(path);
    FOptions.SetDBPath(path);
    eDBPath->setText(path);
}
