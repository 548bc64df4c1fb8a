/*
 * Builds the value editor's fixed layout in code: a plain-text field above OK and Cancel buttons,
 * which accept and reject the dialog. Values pass through SetText and Text, which convert line
 * breaks so that the field holds only LF while callers get CR LF.
 */
#include "workpage/ui/inplace_edit.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>

TfrmInplaceEdit::TfrmInplaceEdit(QWidget *parent)
    : QDialog(parent),
      mmText(new QPlainTextEdit(this)),
      btnOK(new QPushButton(QStringLiteral("Ok"), this)),
      btnCancel(new QPushButton(QStringLiteral("Cancel"), this))
{
    setObjectName(QStringLiteral("frmInplaceEdit"));
    setWindowTitle(QStringLiteral("Edit"));
    setFixedSize(447, 225);
    setStyleSheet(QStringLiteral("QDialog#frmInplaceEdit { background: #E4E8EF; }"));

    mmText->setObjectName(QStringLiteral("mmText"));
    mmText->setAccessibleName(QStringLiteral("Value"));
    mmText->setGeometry(0, 0, 447, 186);
    mmText->setStyleSheet(QStringLiteral("QPlainTextEdit { background: #EAF2FB; color: black; }"));
    QFont font = mmText->font();
    font.setPointSize(8);
    mmText->setFont(font);
    // Tab moves focus instead of being typed, so Tab characters cannot be entered into a value.
    mmText->setTabChangesFocus(true);

    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setAccessibleName(btnOK->text());
    btnOK->setGeometry(283, 192, 75, 25);
    // With autoDefault off on both buttons, a focused button does not take over the default role,
    // so Enter outside the text field presses OK.
    btnOK->setDefault(true);
    btnOK->setAutoDefault(false);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);

    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setAccessibleName(btnCancel->text());
    btnCancel->setGeometry(364, 192, 75, 25);
    btnCancel->setAutoDefault(false);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    setTabOrder(mmText, btnOK);
    setTabOrder(btnOK, btnCancel);
}

QString TfrmInplaceEdit::Text() const
{
    // For example, "a\nb" in the field is returned as "a\r\nb".
    return mmText->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

void TfrmInplaceEdit::SetText(const QString &text)
{
    // CR LF is matched first, so "a\r\nb\rc" becomes "a\nb\nc" rather than gaining an empty line.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    mmText->setPlainText(QString(text).replace(lineBreak, QStringLiteral("\n")));
}

void TfrmInplaceEdit::SetLabelName(const QString &name)
{
    setWindowTitle(QStringLiteral("Edit Tag: ") + name);
}
