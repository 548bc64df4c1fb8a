/*
 * Tests RemoveCatalogEntry in three situations. With a trash, files and folders move into the
 * desktop trash under the data home, each with a .trashinfo record of its original path and
 * deletion time. A read-only file anywhere in the entry stops the removal before anything moves.
 * Without a trash, entries are deleted outright. TempSettings gives the root and data home, and
 * ScriptedPrompt collects the prompts shown.
 */
#include "common/catalog_files.h"
#include "common/desktop_trash.h"
#include "support/scripted_prompt.h"
#include "support/temp_settings.h"
#include "support/temp_tree.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

class Removal : public ::testing::Test {
protected:
    // Builds a path under the settings root; trash() builds one under the data home's Trash, whose
    // files/ holds moved entries and info/ their records.
    QString path(const QString &relative) const { return settings.root() + u'/' + relative; }
    QString trash(const QString &relative) const
    {
        return settings.dataHome() + QStringLiteral("/Trash/") + relative;
    }

    TempSettings settings{false};
    ScriptedPrompt script;
};

} // namespace

TEST_F(Removal, TemplatesAndCatalogsGoToTheTrashWithWhereTheyCameFrom)
{
    makeFile(path("cat"), QStringLiteral("a b.doc"), "first");
    makeFile(path("cat/sub"), QStringLiteral("c.rtf"));

    ASSERT_TRUE(RemoveCatalogEntry(path("cat/a b.doc")));
    EXPECT_FALSE(QFileInfo::exists(path("cat/a b.doc")));
    EXPECT_EQ(readFile(trash("files/a b.doc")), QByteArray("first"));
    const QString info = QString::fromUtf8(readFile(trash("info/a b.doc.trashinfo")));
    EXPECT_TRUE(info.startsWith(QStringLiteral("[Trash Info]\nPath=")));
    // The space in "a b.doc" is percent-encoded in the recorded path.
    EXPECT_TRUE(info.contains(QStringLiteral("/cat/a%20b.doc\n")));
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("\nDeletionDate=\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\n"))));

    // A second entry of the same name keeps the first one in the trash.
    makeFile(path("cat"), QStringLiteral("a b.doc"), "second");
    ASSERT_TRUE(RemoveCatalogEntry(path("cat/a b.doc")));
    EXPECT_EQ(readFile(trash("files/a b.doc")), QByteArray("first"));
    // The clashing name gets ".2" before its extension, so the earlier file keeps its place.
    EXPECT_EQ(readFile(trash("files/a b.2.doc")), QByteArray("second"));
    EXPECT_TRUE(QFileInfo::exists(trash("info/a b.2.doc.trashinfo")));

    ASSERT_TRUE(RemoveCatalogEntry(path("cat/sub")));
    EXPECT_TRUE(QFileInfo::exists(trash("files/sub/c.rtf")));
    EXPECT_TRUE(script.messages().isEmpty());
}

TEST_F(Removal, AReadOnlyFileStopsTheRemovalBeforeAnythingMoves)
{
    makeFile(path("cat/a"), QStringLiteral("first.doc"));
    makeFile(path("cat/z"), QStringLiteral("x.doc"));
    setWritable(path("cat/z/x.doc"), false);
    const auto before = snapshotTree(settings.root());

    EXPECT_FALSE(RemoveCatalogEntry(path("cat")));
    EXPECT_FALSE(RemoveCatalogEntry(path("cat/z/x.doc")));
    // Both attempts fail naming only the read-only file, and the snapshot shows that nothing
    // moved.
    EXPECT_EQ(script.texts(), QStringList({"Failed delete file x.doc!", "Failed delete file x.doc!"}));
    EXPECT_EQ(snapshotTree(settings.root()), before);
}

TEST_F(Removal, WithoutATrashEntriesAreDeletedForGood)
{
    // A data folder that cannot be made leaves no trash for this file system.
    makeFile(settings.root(), QStringLiteral("blocker"));
    // XDG_DATA_HOME points below a regular file, so no data folder, and hence no trash, can be
    // made.
    qputenv("XDG_DATA_HOME", path("blocker/data").toUtf8());
    makeFile(path("cat/sub"), QStringLiteral("c.rtf"));
    makeFile(path("cat"), QStringLiteral("a.doc"));

    EXPECT_FALSE(TrashAvailableFor(path("cat/a.doc")));
    EXPECT_TRUE(RemoveCatalogEntry(path("cat/a.doc")));
    EXPECT_TRUE(RemoveCatalogEntry(path("cat/sub")));
    const TreeSnapshot after = snapshotTree(settings.root());
    // The blocker's entry is read from the snapshot itself, so only the names and the empty cat
    // folder are checked.
    EXPECT_EQ(after, (TreeSnapshot{{"blocker", after.at("blocker")}, {"cat", "dir"}}));
    EXPECT_TRUE(script.messages().isEmpty());
}
