#pragma once
// The value editor: a small dialog in which a tag's value can be written on
// several lines. Values keep their line breaks as CR LF.

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

class TfrmInplaceEdit final : public QDialog {
    Q_OBJECT
public:
    explicit TfrmInplaceEdit(QWidget *parent = nullptr);

    // The edited text, line breaks as CR LF; any kind of line break is taken.
    QString Text() const;
    void SetText(const QString &text);

    // Writing sets the caption to "Edit Tag: " and the name; reading returns the caption.
    QString LabelName() const { return windowTitle(); }
    void SetLabelName(const QString &name);

private:
    QPlainTextEdit *mmText;
    QPushButton *btnOK;
    QPushButton *btnCancel;
};
