#pragma once
// Asks for one catalog's name and folder. It checks nothing itself: the
// options store refuses a taken name or a missing folder.

#include <QDialog>

class QLineEdit;
class QPushButton;

class TfrmCatalogEdit final : public QDialog {
    Q_OBJECT
public:
    explicit TfrmCatalogEdit(QWidget *parent = nullptr);

    QString CatalogName() const;
    // Also sets the caption to "Edit - " and the name.
    void SetCatalogName(const QString &name);
    QString CatalogPath() const;
    void SetCatalogPath(const QString &path);

private:
    void browseForFolder();

    QLineEdit *edtCatalogName;
    QLineEdit *sDirectoryEdit1;
    QPushButton *btnOK;
    QPushButton *btnCANCEL;
};
