/*
 * Makes the Save and Cancel buttons as children of the dialog, each 75 by 25 pixels and named for
 * accessibility by its caption, and puts them after a stretch so they sit at the right. The caller
 * adds the returned row to its own layout, which then owns it.
 */
#include "profiles/ui/dialog_buttons.h"

#include <QDialog>
#include <QPushButton>

namespace {

QPushButton *dialogButton(const QString &caption, const char *name, QDialog &dialog)
{
    auto *button = new QPushButton(caption, &dialog);
    button->setObjectName(QLatin1String(name));
    button->setAccessibleName(caption);
    button->setFixedSize(75, 25);
    return button;
}

} // namespace

QHBoxLayout *saveCancelButtons(QDialog &dialog, const std::function<void()> &save)
{
    auto *btnSave = dialogButton(QStringLiteral("Save"), "btnSave", dialog);
    btnSave->setDefault(true);
    // The dialog is the context object, so the connection ends when the dialog is destroyed.
    QObject::connect(btnSave, &QPushButton::clicked, &dialog, save);
    auto *btnCancel = dialogButton(QStringLiteral("Cancel"), "btnCancel", dialog);
    QObject::connect(btnCancel, &QPushButton::clicked, &dialog, &QDialog::reject);

    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(btnSave);
    row->addWidget(btnCancel);
    return row;
}
