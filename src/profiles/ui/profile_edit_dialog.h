#pragma once
// The dialog in which a profile's name and description are typed. Save is
// refused while the name is empty.

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;

class TfrmProfileEdit final : public QDialog {
    Q_OBJECT
public:
    explicit TfrmProfileEdit(QWidget *parent = nullptr);

    QString ProfileName() const;
    void SetProfileName(const QString &name);
    // Line breaks read as CR LF, as stored.
    QString ProfileDescription() const;
    void SetProfileDescription(const QString &description);

private slots:
    void btnSaveClick();

private:
    QLineEdit *edtProfileName;
    QPlainTextEdit *mmProfileDescr;
};
