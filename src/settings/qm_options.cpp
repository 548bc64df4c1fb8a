/*
 * Keeps the program's settings in a TRegistry owned by each TQMOptions, under two keys: the main
 * key holds the brackets, merge flag and database path, and the Catalogs key holds one string
 * value per catalog, its name mapped to its folder. Each accessor opens its key before reading or
 * writing because all share FReg's current key. Only the brackets are cached, read once in the
 * constructor, and their setters write through. Catalog changes check for a clashing name and an
 * existing folder, reporting failures through the prompt rather than returning them. QMOptions
 * hands out the installed instance or a default made on first use.
 */
#include "settings/qm_options.h"

#include "common/program_folder.h"
#include "common/prompt.h"
#include "settings/registry.h"

#include <QFileInfo>

namespace {

const QString kMainKey = QStringLiteral("\\SOFTWARE\\qmere");
const QString kCatalogsKey = QStringLiteral("\\SOFTWARE\\qmere\\Catalogs");
const QString kDefaultCatalog = QStringLiteral("templates");

void tell(const QString &text)
{
    prompt().message(text, PromptIcon::None, PromptButtons::Ok);
}

void alreadyExists(const QString &name)
{
    tell(QStringLiteral("Catalog \"%1\" already exists.").arg(name));
}

void missingFolder(const QString &path)
{
    tell(QStringLiteral("Catalog Path \"%1\" is not exists.").arg(path));
}

} // namespace

TQMOptions::TQMOptions(const QString &registryPath)
    : FReg(std::make_unique<TRegistry>(registryPath))
{
    // Brackets absent from the main key default to "{{" and "}}".
    FLeftBracket = ReadLeftBracket();
    FRightBracket = ReadRightBracket();
}

TQMOptions::~TQMOptions() = default;

QString TQMOptions::DefaultCatalogPath()
{
    return programFolder() + kDefaultCatalog;
}

// Every method calls this first: the key stays open on FReg between calls, so skipping it would
// work under whichever key the previous call opened.
void TQMOptions::openKey(const QString &key)
{
    FReg->OpenKey(key, true);
}

QString TQMOptions::readBracket(const QString &name, const QString &fallback)
{
    openKey(kMainKey);
    // The fallback is not written back, so the value stays absent until a setter stores one.
    return FReg->ValueExists(name) ? FReg->ReadString(name) : fallback;
}

QString TQMOptions::ReadLeftBracket()
{
    return readBracket(QStringLiteral("LeftBracket"), QStringLiteral("{{"));
}

QString TQMOptions::ReadRightBracket()
{
    return readBracket(QStringLiteral("RightBracket"), QStringLiteral("}}"));
}

void TQMOptions::writeBracket(const QString &name, const QString &value)
{
    openKey(kMainKey);
    FReg->WriteString(name, value);
}

void TQMOptions::SetLeftBracket(const QString &value)
{
    FLeftBracket = value;
    writeBracket(QStringLiteral("LeftBracket"), value);
}

void TQMOptions::SetRightBracket(const QString &value)
{
    FRightBracket = value;
    writeBracket(QStringLiteral("RightBracket"), value);
}

bool TQMOptions::MergeTags()
{
    openKey(kMainKey);
    const QString name = QStringLiteral("MergeTags");
    // Absent or stored as 0 both read as false.
    return FReg->ValueExists(name) && FReg->ReadInteger(name) != 0;
}

void TQMOptions::SetMergeTags(bool value)
{
    openKey(kMainKey);
    FReg->WriteInteger(QStringLiteral("MergeTags"), value ? 1 : 0);
}

QString TQMOptions::DBPath()
{
    openKey(kMainKey);
    const QString name = QStringLiteral("DBPath");
    // An empty stored path counts as none; the default is written so every later read returns the
    // same path.
    QString path = FReg->ReadString(name);
    if (path.isEmpty()) {
        path = programFolder() + defaultDatabaseFileName();
        FReg->WriteString(name, path);
    }
    return path;
}

void TQMOptions::SetDBPath(const QString &path)
{
    openKey(kMainKey);
    FReg->WriteString(QStringLiteral("DBPath"), path);
}

void TQMOptions::GetTemplateCatalogs(TCatalogs &catalogs)
{
    openKey(kCatalogsKey);
    QStringList names = FReg->GetValueNames();
    // An empty Catalogs key first gets "templates" pointing at DefaultCatalogPath, and the names
    // are read again so the list includes it.
    if (names.isEmpty()) {
        FReg->WriteString(kDefaultCatalog, DefaultCatalogPath());
        names = FReg->GetValueNames();
    }
    // The list is sized to the name count; an entry whose value does not exist keeps a default
    // catalog with empty name and path.
    catalogs = TCatalogs(names.size());
    for (qsizetype i = 0; i < names.size(); ++i)
        if (FReg->ValueExists(names[i]))
            catalogs[i] = {names[i], FReg->ReadString(names[i])};
}

void TQMOptions::AddCatalog(const QString &CatalogName, const QString &CatalogPath)
{
    openKey(kCatalogsKey);
    if (FReg->ValueExists(CatalogName)) {
        alreadyExists(CatalogName);
        return;
    }
    // The path must exist and be a folder; a plain file or a missing path only shows the message.
    if (QFileInfo(CatalogPath).isDir())
        FReg->WriteString(CatalogName, CatalogPath);
    else
        missingFolder(CatalogPath);
}

void TQMOptions::EditCatalog(const QString &CatalogOldName, const QString &CatalogNewName,
                             const QString &CatalogPath)
{
    openKey(kCatalogsKey);
    // Keeping the old name is allowed, but a new name already used by another catalog is refused.
    if (FReg->ValueExists(CatalogNewName) && CatalogNewName != CatalogOldName) {
        alreadyExists(CatalogNewName);
        return;
    }
    if (!QFileInfo(CatalogPath).isDir()) {
        missingFolder(CatalogPath);
        return;
    }
    // Deleting first and writing second also covers an unchanged name: the value is removed and
    // then written back with the new path.
    DeleteCatalog(CatalogOldName);
    FReg->WriteString(CatalogNewName, CatalogPath);
}

void TQMOptions::DeleteCatalog(const QString &CatalogName)
{
    openKey(kCatalogsKey);
    if (FReg->ValueExists(CatalogName))
        FReg->DeleteValue(CatalogName);
}

namespace {
// Not owned; installQMOptions sets it.
TQMOptions *current = nullptr;
} // namespace

TQMOptions &QMOptions()
{
    if (current)
        return *current;
    // Made on the first call with nothing installed, with an empty registry path, and kept for the
    // program's life even after another instance is installed.
    static const std::unique_ptr<TQMOptions> fallback = std::make_unique<TQMOptions>();
    return *fallback;
}

// The caller keeps ownership, so an installed instance must outlive its installation or be
// replaced first.
TQMOptions *installQMOptions(TQMOptions *options)
{
    TQMOptions *previous = current;
    current = options;
    return previous;
}
