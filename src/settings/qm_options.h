#pragma once
// The program's settings (tag brackets, merge default, database path,
// template catalogs), kept in the registry stand-in and written at once.
// Only the two brackets are held in memory; everything else is read anew.

#include <QList>
#include <QString>
#include <memory>

class TRegistry;

struct TTemplateCatalog {
    QString CatalogName;
    QString CatalogPath;

    bool operator==(const TTemplateCatalog &) const = default;
};
using TCatalogs = QList<TTemplateCatalog>;

class TQMOptions {
public:
    // Opens the user's registry (or the file at `registryPath`) and reads the brackets.
    explicit TQMOptions(const QString &registryPath = QString());
    ~TQMOptions();
    TQMOptions(const TQMOptions &) = delete;
    TQMOptions &operator=(const TQMOptions &) = delete;

    QString LeftBracket() const { return FLeftBracket; }
    void SetLeftBracket(const QString &value);
    QString RightBracket() const { return FRightBracket; }
    void SetRightBracket(const QString &value);

    bool MergeTags();
    void SetMergeTags(bool value);

    // The profile database; the default beside the program is stored at the
    // first read that finds none.
    QString DBPath();
    void SetDBPath(const QString &path);

    // Every catalog, in the registry's order; an empty list is first given
    // the default catalog "templates".
    void GetTemplateCatalogs(TCatalogs &catalogs);
    // These tell the user, through the prompt, why they change nothing.
    void AddCatalog(const QString &CatalogName, const QString &CatalogPath);
    void EditCatalog(const QString &CatalogOldName, const QString &CatalogNewName,
                     const QString &CatalogPath);
    void DeleteCatalog(const QString &CatalogName);

    // The default catalog's folder: the program's folder + "templates".
    static QString DefaultCatalogPath();

private:
    void openKey(const QString &key);
    QString ReadLeftBracket();
    QString ReadRightBracket();
    QString readBracket(const QString &name, const QString &fallback);
    void writeBracket(const QString &name, const QString &value);

    std::unique_ptr<TRegistry> FReg;
    QString FLeftBracket;
    QString FRightBracket;
};

// The program-wide options store that core code reads (the tag model, tag
// discovery). Until one is installed, a default one is made on first use.
TQMOptions &QMOptions();

// Installs `options` (not owned; nullptr restores the default) and returns
// the previous one.
TQMOptions *installQMOptions(TQMOptions *options);
