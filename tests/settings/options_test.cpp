/*
 * Tests TQMOptions over a throwaway settings area, with every prompt captured by ScriptedPrompt
 * instead of shown. They cover the defaults used when the settings cannot be written or parsed.
 * They cover what a first start stores: the database path and one default catalog, but not the
 * brackets or merge flag. They check which values are re-read on each call and which are read once
 * per TQMOptions. They also check the rules for adding, renaming and deleting catalogs, where each
 * refused change leaves the list alone and produces one plain message.
 */
#include "common/program_folder.h"
#include "settings/qm_options.h"
#include "settings/registry.h"
#include "support/scripted_prompt.h"
#include "support/temp_settings.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace {

// Reads straight from the settings store, bypassing TQMOptions, so a test sees what was actually
// written; "<missing>" keeps an absent value apart from an empty one.
QString mainValue(const QString &name)
{
    TRegistry reg;
    if (!reg.OpenKey("\\SOFTWARE\\qmere", false) || !reg.ValueExists(name))
        return "<missing>";
    return reg.ReadString(name);
}

class Options : public ::testing::Test {
protected:
    // Catalogs are accepted only for folders that exist, so the three folders used as catalog
    // targets are made before each test.
    Options()
    {
        for (const char *name : {"Letters", "Offers", "Other"})
            QDir(m_settings.root()).mkpath(name);
    }

    QString folder(const QString &name) const { return m_settings.root() + "/" + name; }
    // Reduces each catalog to name=last path segment, so expectations don't depend on the
    // temporary root.
    QStringList catalogNames()
    {
        TCatalogs catalogs;
        m_settings.options().GetTemplateCatalogs(catalogs);
        QStringList names;
        for (const TTemplateCatalog &c : catalogs)
            names << c.CatalogName + "=" + c.CatalogPath.section('/', -1);
        return names;
    }

    TempSettings m_settings{false};
    ScriptedPrompt m_prompt;
};

TEST_F(Options, SettingsThatCannotBeWrittenLeaveTheDefaultsInForce)
{
    // A plain file at the settings folder's path makes the folder impossible to create, so every
    // write fails.
    QFile::remove(m_settings.configHome());
    QFile blocker(m_settings.configHome());   // a file where the settings folder belongs
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    TQMOptions options;
    EXPECT_EQ(options.LeftBracket(), "{{");
    EXPECT_EQ(options.RightBracket(), "}}");
    EXPECT_EQ(options.DBPath(), programFolder() + "qmere_db.db");
    EXPECT_EQ(catalogNames(), QStringList({"templates=templates"}));
    // The change still reads back, so the session keeps it in memory; the single prompt names the
    // file that could not be written.
    options.SetMergeTags(true);
    EXPECT_TRUE(options.MergeTags());
    ASSERT_EQ(m_prompt.messages().size(), 1);
    EXPECT_TRUE(m_prompt.texts()[0].contains(TRegistry::defaultFilePath()));
}

TEST_F(Options, FirstStartWritesTheDefaultCatalogAndDatabaseButNotTheBrackets)
{
    // Starts from no settings file at all.
    ASSERT_FALSE(QFile::exists(TRegistry::defaultFilePath()));
    TQMOptions options;
    EXPECT_EQ(options.LeftBracket(), "{{");
    EXPECT_EQ(options.RightBracket(), "}}");
    EXPECT_FALSE(options.MergeTags());

    TCatalogs catalogs;
    options.GetTemplateCatalogs(catalogs);
    ASSERT_EQ(catalogs.size(), 1);
    EXPECT_EQ(catalogs[0].CatalogName, "templates");
    EXPECT_EQ(catalogs[0].CatalogPath, programFolder() + "templates");
    EXPECT_EQ(options.DBPath(), programFolder() + "qmere_db.db");
    // The trailing slash is what lets programFolder() + "templates" form a path.
    EXPECT_TRUE(programFolder().endsWith('/'));

    QFile file(TRegistry::defaultFilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.contains("\"DBPath\"=\"" + programFolder() + "qmere_db.db\"")) << text.toStdString();
    EXPECT_TRUE(text.contains("[HKEY_CURRENT_USER\\SOFTWARE\\qmere\\Catalogs]\n\"templates\"=\""
                              + programFolder() + "templates\""));
    // The brackets and merge flag are not stored until set, so the file holds only the database
    // path and the catalog.
    for (const char *unwritten : {"LeftBracket", "RightBracket", "MergeTags"})
        EXPECT_FALSE(text.contains(unwritten)) << unwritten;
    EXPECT_TRUE(m_prompt.messages().isEmpty());
}

TEST_F(Options, StoredValuesWinAndAreWrittenAtOnce)
{
    {
        TQMOptions options;
        // Empty strings are stored as such: mainValue reads "" and not "<missing>".
        options.SetLeftBracket("");
        options.SetRightBracket("]]");
        options.SetMergeTags(true);
        EXPECT_EQ(mainValue("LeftBracket"), "");
        EXPECT_EQ(mainValue("RightBracket"), "]]");
        EXPECT_TRUE(options.MergeTags());
    }
    TQMOptions options;
    EXPECT_EQ(options.LeftBracket(), "");   // present but empty: no default
    EXPECT_EQ(options.RightBracket(), "]]");
    EXPECT_TRUE(options.MergeTags());
    // SetMergeTags writes immediately, so a fresh TQMOptions built right after reads false.
    options.SetMergeTags(false);
    EXPECT_FALSE(TQMOptions().MergeTags());

    TRegistry reg;
    reg.OpenKey("\\SOFTWARE\\qmere", false);
    reg.WriteInteger("MergeTags", 5);   // any non-zero value is on
    // The already existing instance sees the change, so MergeTags and DBPath are read from the
    // store on each call, unlike the brackets below.
    EXPECT_TRUE(options.MergeTags());
    reg.WriteString("DBPath", "");      // an empty path is replaced like a missing one
    EXPECT_EQ(options.DBPath(), programFolder() + "qmere_db.db");
    // Written under a lower-case name, it replaces DBPath because value names ignore case.
    reg.WriteString("dbpath", "/data/mine.db");
    EXPECT_EQ(options.DBPath(), "/data/mine.db");

    // The brackets are read once: a change on disk shows at the next creation.
    reg.WriteString("LeftBracket", "<<");
    EXPECT_EQ(options.LeftBracket(), "");
    EXPECT_EQ(TQMOptions().LeftBracket(), "<<");
}

TEST_F(Options, CatalogNamesClashRegardlessOfCaseButCompareExactlyOnRename)
{
    // m_settings.options() is one shared instance, and each refused change adds exactly one
    // message.
    TQMOptions &options = m_settings.options();
    EXPECT_EQ(catalogNames(), QStringList{"templates=templates"});
    options.AddCatalog("Letters", folder("Letters"));
    // Clashes with Letters although the case differs.
    options.AddCatalog("letters", folder("Offers"));
    // The new name differs exactly from the old one, so it is checked against the list and
    // clashes, case-insensitively, with Letters itself.
    options.EditCatalog("Letters", "letters", folder("Letters"));
    options.EditCatalog("Letters", "TEMPLATES", folder("Letters"));
    EXPECT_EQ(m_prompt.texts(), (QStringList{"Catalog \"letters\" already exists.",
                                             "Catalog \"letters\" already exists.",
                                             "Catalog \"TEMPLATES\" already exists."}));
    // Refusals are plain messages, with no icon and only an Ok button.
    for (const ShownMessage &m : m_prompt.messages()) {
        EXPECT_EQ(m.icon, PromptIcon::None);
        EXPECT_EQ(m.buttons, PromptButtons::Ok);
    }
    EXPECT_EQ(catalogNames(), (QStringList{"templates=templates", "Letters=Letters"}));

    // Renaming to its own name re-points it (and it moves to the end).
    options.AddCatalog("Offers", folder("Offers"));
    // With the same exact name there is no clash check: the catalog is re-pointed to Other and
    // placed at the end of the list.
    options.EditCatalog("Letters", "Letters", folder("Other"));
    EXPECT_EQ(catalogNames(),
              (QStringList{"templates=templates", "Offers=Offers", "Letters=Other"}));
    // A rename also moves the catalog to the end.
    options.EditCatalog("Offers", "Quotes", folder("Offers"));
    EXPECT_EQ(catalogNames(),
              (QStringList{"templates=templates", "Letters=Other", "Quotes=Offers"}));
    // The edits after the first three refusals raised no message.
    EXPECT_EQ(m_prompt.messages().size(), 3);
}

TEST_F(Options, MissingFolderWritesNothing)
{
    TQMOptions &options = m_settings.options();
    options.AddCatalog("Letters", folder("Letters"));   // a first catalog: no default added
    const QString file = m_settings.root() + "/plain.txt";
    QFile(file).open(QIODevice::WriteOnly);
    // A missing absolute folder, a relative path, an empty path and an existing plain file are all
    // refused.
    const QStringList typed = {folder("Nowhere"), "relative/nowhere", "", file};
    // Each path is tried as a new catalog and as an edit of Letters, giving two identical messages
    // per path in that order.
    for (const QString &path : typed) {
        options.AddCatalog("New", path);
        options.EditCatalog("Letters", "Renamed", path);
    }
    QStringList expected;
    for (const QString &path : typed)
        expected << "Catalog Path \"" + path + "\" is not exists."
                 << "Catalog Path \"" + path + "\" is not exists.";
    EXPECT_EQ(m_prompt.texts(), expected);
    // Letters keeps its name and folder, and New never appears.
    EXPECT_EQ(catalogNames(), QStringList{"Letters=Letters"});
}

TEST_F(Options, DeletingAndTheEmptiedList)
{
    TQMOptions &options = m_settings.options();
    EXPECT_EQ(catalogNames(), QStringList{"templates=templates"});
    options.AddCatalog("Letters", folder("Letters"));
    // Deleting a name that isn't there is silent.
    options.DeleteCatalog("Nothing");
    options.DeleteCatalog("LETTERS");   // the registry finds it regardless of case
    EXPECT_EQ(catalogNames(), QStringList{"templates=templates"});
    // Removes the last catalog, leaving the list empty.
    options.DeleteCatalog("templates");
    // An empty list gets the default catalog back at the next read.
    EXPECT_EQ(catalogNames(), QStringList{"templates=templates"});
    EXPECT_TRUE(m_prompt.messages().isEmpty());
}

TEST_F(Options, GarbageSettingsFileStillStartsFromDefaults)
{
    const QString path = TRegistry::defaultFilePath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file starts with a line that isn't a header, so the "<<" bracket inside it must not be
    // picked up.
    file.write("this is not a registry file\n\"LeftBracket\"=\"<<\"\n");
    file.close();

    TQMOptions options;
    // Defaults apply, and the unreadable file is moved to path + ".bad" and reported once.
    EXPECT_EQ(options.LeftBracket(), "{{");
    EXPECT_EQ(options.DBPath(), programFolder() + "qmere_db.db");
    ASSERT_EQ(m_prompt.messages().size(), 1);
    EXPECT_TRUE(m_prompt.texts()[0].contains(path + ".bad"));
    EXPECT_TRUE(QFile::exists(path + ".bad"));
}

} // namespace
