/*
 * Builds the catalog edit dialog entirely in code: a name field, a path field with a button that
 * opens a folder picker, and Ok and Cancel buttons bound to accept and reject. Callers fill the
 * fields through the setters, run the dialog, and read the fields back through the getters once it
 * is accepted. The dialog keeps no state beyond its two fields.
 */
#include "settings/ui/catalog_edit_dialog.h"

#include "settings/ui/options_style.h"

#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kMaxPathLength = 255;

} // namespace

TfrmCatalogEdit::TfrmCatalogEdit(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCatalogEdit"));
    setWindowTitle(QStringLiteral("Edit"));

    auto *GroupBox1 = new QGroupBox(QStringLiteral("Name"), this);
    edtCatalogName = new QLineEdit(GroupBox1);
    edtCatalogName->setObjectName(QStringLiteral("edtCatalogName"));
    edtCatalogName->setAccessibleName(QStringLiteral("Name"));
    edtCatalogName->setMinimumWidth(282);
    setEditBackground(edtCatalogName);
    (new QVBoxLayout(GroupBox1))->addWidget(edtCatalogName);

    auto *GroupBox2 = new QGroupBox(QStringLiteral("Path"), this);
    sDirectoryEdit1 = new QLineEdit(GroupBox2);
    sDirectoryEdit1->setObjectName(QStringLiteral("sDirectoryEdit1"));
    sDirectoryEdit1->setAccessibleName(QStringLiteral("Path"));
    // Typed or pasted paths are cut off at kMaxPathLength characters.
    sDirectoryEdit1->setMaxLength(kMaxPathLength);
    setEditBackground(sDirectoryEdit1);
    auto *browse = new QToolButton(GroupBox2);
    browse->setObjectName(QStringLiteral("btnBrowse"));
    browse->setText(QStringLiteral("..."));
    browse->setToolTip(QStringLiteral("Choose folder"));
    browse->setAccessibleName(QStringLiteral("Choose folder"));
    connect(browse, &QToolButton::clicked, this, &TfrmCatalogEdit::browseForFolder);
    auto *pathRow = new QHBoxLayout(GroupBox2);
    pathRow->addWidget(sDirectoryEdit1, 1);
    pathRow->addWidget(browse);

    btnOK = new QPushButton(QStringLiteral("Ok"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    // As the default button, Ok is pressed by Enter in either field.
    btnOK->setDefault(true);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    btnCANCEL = new QPushButton(QStringLiteral("Cancel"), this);
    btnCANCEL->setObjectName(QStringLiteral("btnCANCEL"));
    connect(btnCANCEL, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCANCEL);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox1);
    layout->addWidget(GroupBox2);
    layout->addStretch(1);
    layout->addLayout(buttons);
    // The size is fixed at the layout's natural size, raised to at least 294 by 133, so the user
    // cannot resize the dialog.
    setFixedSize(sizeHint().expandedTo(QSize(294, 133)));
}

QString TfrmCatalogEdit::CatalogName() const
{
    return edtCatalogName->text();
}

void TfrmCatalogEdit::SetCatalogName(const QString &name)
{
    edtCatalogName->setText(name);
    // Only this setter updates the caption; editing the name field afterwards leaves it unchanged.
    setWindowTitle(QStringLiteral("Edit - ") + name);
}

QString TfrmCatalogEdit::CatalogPath() const
{
    return sDirectoryEdit1->text();
}

void TfrmCatalogEdit::SetCatalogPath(const QString &path)
{
    sDirectoryEdit1->setText(path);
}

void TfrmCatalogEdit::browseForFolder()
{
    // With an empty field the picker starts on the desktop, otherwise at the path already typed.
    const QString start = sDirectoryEdit1->text().isEmpty()
        ? QStandardPaths::writableLocation(QStandardPaths::DesktopLocation)
        : sDirectoryEdit1->text();
    const QString folder = QFileDialog::getExistingDirectory(this, QStringLiteral("Path"), start);
    // Cancelling the picker returns an empty string, which leaves the typed path as it was.
    if (!folder.isEmpty())
        sDirectoryEdit1->setText(folder);
}
