/*
 * Tests the disk helpers behind the template tree: listing a catalog, checking it for templates,
 * deriving names from paths, deleting folder trees and copying template files. Each test works in
 * a temporary settings root, and ScriptedPrompt records any message a helper shows. Several checks
 * compare snapshots of the whole tree to prove that a failure changes nothing.
 */
#include "common/catalog_files.h"
#include "support/scripted_prompt.h"
#include "support/small_disk.h"
#include "support/temp_settings.h"
#include "support/temp_tree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

class CatalogFiles : public ::testing::Test {
protected:
    QString path(const QString &relative) const { return settings.root() + u'/' + relative; }

    TempSettings settings{false};
    ScriptedPrompt script;
};

} // namespace

TEST_F(CatalogFiles, ShowsSubFoldersAndTemplatesOnly)
{
    for (const char *name : {"a.DOC", "b.docx", "c.rtf", "d.txt", ".hidden.rtf"})
        makeFile(path("cat"), QString::fromLatin1(name));
    makeFolder(path("cat"), QStringLiteral("sub"));

    bool listed = false;
    QStringList names;
    // Hidden names with a template extension are listed, .txt is not, and folders are flagged so
    // they get a trailing "/" here.
    for (const CatalogEntry &entry : ListCatalogEntries(path("cat/"), &listed))
        names << entry.name + (entry.isFolder ? QStringLiteral("/") : QString());
    names.sort();
    EXPECT_TRUE(listed);
    EXPECT_EQ(names, QStringList({".hidden.rtf", "a.DOC", "b.docx", "c.rtf", "sub/"}));

    // The out flag is the only sign that the folder could not be read.
    ListCatalogEntries(path("missing/"), &listed);
    EXPECT_FALSE(listed);
}

TEST_F(CatalogFiles, HasTemplateEntriesCountsWhatTheTreeShows)
{
    makeFile(path("upper"), QStringLiteral("A.DOCX"));
    makeFile(path("text"), QStringLiteral("notes.txt"));
    makeFolder(path("nested"), QStringLiteral("empty"));
    makeFolder(path("bare"), QString());

    // An upper-case extension counts, a folder holding only .txt does not, and a missing folder
    // gives false.
    EXPECT_TRUE(HasTemplateEntries(path("upper")));
    EXPECT_FALSE(HasTemplateEntries(path("text/")));
    EXPECT_FALSE(HasTemplateEntries(path("missing")));
    // A sub-folder counts even when it is empty, but a folder with nothing in it does not.
    EXPECT_TRUE(HasTemplateEntries(path("nested")));
    EXPECT_FALSE(HasTemplateEntries(path("bare")));
}

TEST_F(CatalogFiles, NamesAndKindsOfPaths)
{
    // The last path component is returned whether or not a trailing slash is present, and
    // ExtractFileDir keeps the slash.
    EXPECT_EQ(CatalogDisplayName(QStringLiteral("/t/Letters/")), QStringLiteral("Letters"));
    EXPECT_EQ(CatalogDisplayName(QStringLiteral("./templates/")), QStringLiteral("templates"));
    EXPECT_EQ(CatalogDisplayName(QStringLiteral("/t/Letters")), QStringLiteral("Letters"));
    EXPECT_EQ(ExtractFileDir(QStringLiteral("/t/Letters/a.doc")), QStringLiteral("/t/Letters/"));

    makeFile(settings.root(), QStringLiteral("a.doc"));
    EXPECT_FALSE(IsFolder(path("a.doc")));
    EXPECT_TRUE(IsFolder(settings.root()));
    // A path whose details cannot be read counts as a folder.
    EXPECT_TRUE(IsFolder(path("missing")));  // unreadable details count as a folder
}

TEST_F(CatalogFiles, DeleteFolderTreeStopsAtAReadOnlyFile)
{
    makeFile(path("cat"), QStringLiteral("x.doc"));
    setWritable(path("cat/x.doc"), false);

    // The failure shows one error message with only OK and names just the file, which stays on
    // disk.
    EXPECT_FALSE(DeleteFolderTree(path("cat/")));
    ASSERT_EQ(script.messages().size(), 1);
    EXPECT_EQ(script.messages()[0].text, QStringLiteral("Failed delete file x.doc!"));
    EXPECT_EQ(script.messages()[0].icon, PromptIcon::Error);
    EXPECT_EQ(script.messages()[0].buttons, PromptButtons::Ok);
    EXPECT_TRUE(QFileInfo::exists(path("cat/x.doc")));
}

TEST_F(CatalogFiles, DeleteFolderTreeRemovesLinksButNotWhatTheyPointAt)
{
    makeFile(path("outside"), QStringLiteral("keep.doc"));
    makeFile(path("cat/sub"), QStringLiteral("a.rtf"));
    makeFile(path("cat"), QStringLiteral(".hidden"));
    QFile::link(path("outside"), path("cat/sub/link"));

    // The link is removed, but the folder it points at and its file survive; the hidden file goes
    // too, since cat itself is gone.
    EXPECT_TRUE(DeleteFolderTree(path("cat/")));
    EXPECT_FALSE(QFileInfo::exists(path("cat")));
    EXPECT_TRUE(QFileInfo::exists(path("outside/keep.doc")));
    EXPECT_TRUE(script.messages().isEmpty());
}

TEST_F(CatalogFiles, CopyTemplateFileReplacesTheTargetWhole)
{
    makeFile(settings.root(), QStringLiteral("source.doc"), "new content");
    makeFile(settings.root(), QStringLiteral("target.doc"), "an older and longer content");

    // The shorter source must leave no tail of the longer old content.
    EXPECT_TRUE(CopyTemplateFile(path("source.doc"), path("target.doc")));
    EXPECT_EQ(readFile(path("target.doc")), QByteArray("new content"));

    // Copying a file onto itself keeps it.
    EXPECT_TRUE(CopyTemplateFile(path("source.doc"), path("source.doc")));
    EXPECT_EQ(readFile(path("source.doc")), QByteArray("new content"));
}

TEST_F(CatalogFiles, FailedCopyLeavesTheTargetAsItWas)
{
    makeFile(path("cat"), QStringLiteral("target.doc"), "old");
    makeFolder(settings.root(), QStringLiteral("a folder.doc"));
    const auto before = snapshotTree(settings.root());

    // A source that cannot be read to the end, and one that is missing.
    EXPECT_FALSE(CopyTemplateFile(path("a folder.doc"), path("cat/target.doc")));
    EXPECT_FALSE(CopyTemplateFile(path("missing.doc"), path("cat/target.doc")));
    EXPECT_FALSE(CopyTemplateFile(path("cat/target.doc"), path("no such folder/t.doc")));

    EXPECT_EQ(snapshotTree(settings.root()), before);
    EXPECT_TRUE(script.messages().isEmpty());
}

TEST_F(CatalogFiles, ACopyOntoAFullDiskFailsAndKeepsTheFileItWouldReplace)
{
    SmallDisk disk;
    // A mounted small disk is needed to force a write failure, so the test is skipped where
    // mounting is not possible.
    if (!disk.isMounted())
        GTEST_SKIP() << "a small tmpfs cannot be mounted here (it needs root)";
    makeFile(path("src"), QStringLiteral("big.docx"), QByteArray(16384, 'b'));
    makeFile(disk.path(), QStringLiteral("Letter.docx"), "the old letter");
    disk.fill(4096);
    // With the disk nearly full, the larger copy fails; the old letter keeps its content and no
    // leftover file sits beside the filler.
    EXPECT_FALSE(CopyTemplateFile(path("src/big.docx"), disk.path() + QStringLiteral("/Letter.docx")));
    EXPECT_EQ(readFile(disk.path() + QStringLiteral("/Letter.docx")), QByteArray("the old letter"));
    EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"filler", "Letter.docx"}));
}
