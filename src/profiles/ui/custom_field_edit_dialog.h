#pragma once
// The dialog in which one custom field's tag name and value are typed. Save
// is refused while the tag name is empty.

#include <QDialog>

class QLineEdit;

class TfrmCustomFieldEdit final : public QDialog {
    Q_OBJECT
public:
    explicit TfrmCustomFieldEdit(QWidget *parent = nullptr);

    QString CustomTagName() const;
    void SetCustomTagName(const QString &name);
    QString CustomTagValue() const;
    void SetCustomTagValue(const QString &value);

private slots:
    void btnSaveClick();

private:
    QLineEdit *edtTagName;
    QLineEdit *edtTagValue;
};
