/*
 * Builds a fixed-size dialog that holds two line edits, one for a custom field's tag name and one
 * for its value, each under a bold caption, with a Save and Cancel row below. The getters and
 * setters read and write the edits directly, so a caller fills them before exec() and reads them
 * back after exec() returns Accepted. Save runs btnSaveClick, which accepts only when a tag name
 * was typed; Cancel rejects.
 */
#include "profiles/ui/custom_field_edit_dialog.h"

#include "common/prompt.h"
#include "profiles/ui/dialog_buttons.h"
#include "profiles/ui/profile_forms_look.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TfrmCustomFieldEdit::TfrmCustomFieldEdit(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCustomFieldEdit"));
    setWindowTitle(QStringLiteral("Custom Field Edit"));
    setAccessibleName(windowTitle());
    setFixedSize(307, 153);
    setStyleSheet(profileFormsStyleSheet());

    edtTagName = new QLineEdit(this);
    edtTagName->setObjectName(QStringLiteral("edtTagName"));
    edtTagValue = new QLineEdit(this);
    edtTagValue->setObjectName(QStringLiteral("edtTagValue"));

    auto *layout = new QVBoxLayout(this);
    // Giving edtTagName as the buddy also makes the caption its accessible name.
    layout->addWidget(captionLabel(QStringLiteral("Tag name"), edtTagName, this));
    layout->addWidget(edtTagName);
    layout->addWidget(captionLabel(QStringLiteral("Tag value"), edtTagValue, this));
    layout->addWidget(edtTagValue);
    layout->addStretch();
    // Save reaches accept() only through btnSaveClick, so the empty-name check cannot be bypassed
    // by the default button or Enter.
    layout->addLayout(saveCancelButtons(*this, [this] { btnSaveClick(); }));
}

QString TfrmCustomFieldEdit::CustomTagName() const
{
    return edtTagName->text();
}

void TfrmCustomFieldEdit::SetCustomTagName(const QString &name)
{
    edtTagName->setText(name);
}

QString TfrmCustomFieldEdit::CustomTagValue() const
{
    return edtTagValue->text();
}

void TfrmCustomFieldEdit::SetCustomTagValue(const QString &value)
{
    edtTagValue->setText(value);
}

void TfrmCustomFieldEdit::btnSaveClick()
{
    // Only empty text is missing: a name of blanks is a name.
    if (edtTagName->text().isEmpty()) {
        prompt().message(QStringLiteral("You must enter tag name."), PromptIcon::Information, PromptButtons::Ok);
        // Returning without accept() keeps the dialog open with the typed text intact.
        return;
    }
    accept();
}
