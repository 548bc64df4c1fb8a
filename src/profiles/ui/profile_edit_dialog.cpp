/*
 * Builds a fixed-size dialog with a line edit for a profile's name, an unwrapped multi-line box
 * for its description, and a Save and Cancel row. Callers fill it through the setters before
 * exec() and read it back after Accepted. The description passes through setMemoText and memoText,
 * so it arrives and leaves with CR LF line ends while the box itself holds "\n". Save accepts only
 * when a name was typed.
 */
#include "profiles/ui/profile_edit_dialog.h"

#include "common/prompt.h"
#include "profiles/ui/dialog_buttons.h"
#include "profiles/ui/memo_text.h"
#include "profiles/ui/profile_forms_look.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

TfrmProfileEdit::TfrmProfileEdit(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmProfileEdit"));
    setWindowTitle(QStringLiteral("Profile Edit"));
    setAccessibleName(windowTitle());
    setFixedSize(307, 280);
    setStyleSheet(profileFormsStyleSheet());

    edtProfileName = new QLineEdit(this);
    edtProfileName->setObjectName(QStringLiteral("edtProfileName"));
    mmProfileDescr = new QPlainTextEdit(this);
    mmProfileDescr->setObjectName(QStringLiteral("mmProfileDescr"));
    mmProfileDescr->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Tab moves focus on to the buttons instead of typing a tab character into the description.
    mmProfileDescr->setTabChangesFocus(true);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(captionLabel(QStringLiteral("Profile name"), edtProfileName, this));
    layout->addWidget(edtProfileName);
    layout->addWidget(captionLabel(QStringLiteral("Description"), mmProfileDescr, this));
    // Stretch factor 1 gives the description box all of the spare height.
    layout->addWidget(mmProfileDescr, 1);
    layout->addLayout(saveCancelButtons(*this, [this] { btnSaveClick(); }));
}

QString TfrmProfileEdit::ProfileName() const
{
    return edtProfileName->text();
}

void TfrmProfileEdit::SetProfileName(const QString &name)
{
    edtProfileName->setText(name);
}

QString TfrmProfileEdit::ProfileDescription() const
{
    return memoText(*mmProfileDescr);
}

void TfrmProfileEdit::SetProfileDescription(const QString &description)
{
    setMemoText(*mmProfileDescr, description);
}

void TfrmProfileEdit::btnSaveClick()
{
    // Only empty text is missing: a name of blanks is a name.
    if (edtProfileName->text().isEmpty()) {
        prompt().message(QStringLiteral("You must enter profile name."), PromptIcon::Information, PromptButtons::Ok);
        // Returning without accept() keeps the dialog open with both the name and the description
        // as typed.
        return;
    }
    accept();
}
