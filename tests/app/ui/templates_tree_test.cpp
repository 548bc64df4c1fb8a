/*
 * Exercises the template tree widget against real folders on disk. The fixture builds two
 * catalogs, registers them in temporary settings and scripts every prompt answer. Each test then
 * drives the tree through its public commands, mouse events or key events, and checks both the
 * nodes and the files. Nodes are always found by label and children compared sorted, so no
 * expectation depends on insertion order. FillTemplateTree must run before any lookup, because the
 * fixture leaves the tree empty.
 */
#include "app/ui/templates_tree.h"
#include "common/file_opener.h"
#include "support/scripted_prompt.h"
#include "support/temp_settings.h"
#include "support/temp_tree.h"

#include <QContextMenuEvent>
#include <QFileInfo>
#include <QFont>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using A = PromptAnswer;

// Two catalogs on disk, "templates" first and "other", with a few entries.
class TemplatesTree : public ::testing::Test {
protected:
    // Gives "templates" mixed-case extensions, a .txt file the tree must not list, and a nested
    // folder; "other" starts empty. Registering "templates" first makes it the first root, which
    // the root-removal and command tests rely on.
    TemplatesTree()
    {
        makeFile(catalogs, QStringLiteral("templates/a.DOC"), "a");
        makeFile(catalogs, QStringLiteral("templates/b.docx"), "b");
        makeFile(catalogs, QStringLiteral("templates/c.rtf"), "c");
        makeFile(catalogs, QStringLiteral("templates/d.txt"), "d");
        makeFile(catalogs, QStringLiteral("templates/sub/x.doc"), "x");
        makeFolder(catalogs, QStringLiteral("other"));
        settings.options().AddCatalog(QStringLiteral("templates"), path("templates"));
        settings.options().AddCatalog(QStringLiteral("other"), path("other"));
    }

    QString path(const QString &relative) const { return catalogs + u'/' + relative; }
    QString trash(const QString &relative) const
    {
        // Removed entries are expected under the data home's Trash/files with their relative name
        // kept; for example, trash("sub/x.doc") is where the file of a removed catalog sub lands.
        return settings.dataHome() + QStringLiteral("/Trash/files/") + relative;
    }

    // The node below `parent` named `name` (a root for a null parent).
    QTreeWidgetItem *node(QTreeWidgetItem *parent, const QString &name) const
    {
        // A null parent searches the roots instead of children. The first label match wins and
        // nullptr means no match, which is how tests assert that a node is gone.
        const int count = parent ? parent->childCount() : tree.topLevelItemCount();
        for (int i = 0; i < count; ++i) {
            QTreeWidgetItem *item = parent ? parent->child(i) : tree.topLevelItem(i);
            if (item->text(0) == name)
                return item;
        }
        return nullptr;
    }
    QTreeWidgetItem *root(const QString &name) const { return node(nullptr, name); }

    QStringList names(QTreeWidgetItem *parent) const
    {
        QStringList result;
        for (int i = 0; i < parent->childCount(); ++i)
            result << parent->child(i)->text(0);
        // Sorting keeps comparisons independent of the order in which the tree inserts children.
        result.sort();
        return result;
    }

    // Shows the tree large enough for every node to be on screen.
    void showTree()
    {
        // The size keeps every node inside the viewport so visualItemRect gives clickable points,
        // and the exposure wait must finish before any mouse or key event is sent.
        tree.resize(300, 500);
        tree.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
    }

    // Reads the path stored with the node, so renames and moves are checked against the data, not
    // just the label.
    QString fullPath(QTreeWidgetItem *item) const { return TemplsTree::NodeData(item)->NodeFullPath; }

    void select(QTreeWidgetItem *item) { tree.setCurrentItem(item); }

    // Members initialise in declaration order: settings must exist before catalogs reads its root,
    // and the prompt script is in place before the tree is built.
    TempSettings settings;
    const QString catalogs = settings.root() + QStringLiteral("/catalogs");
    ScriptedPrompt script;
    TemplsTree tree;
};

} // namespace

TEST_F(TemplatesTree, ListsCatalogsWhenTheyExpand)
{
    // A catalog whose folder is deleted after registration still gets a root, making three; like
    // the empty "other", it shows no expand indicator.
    makeFolder(catalogs, QStringLiteral("gone"));
    settings.options().AddCatalog(QStringLiteral("gone"), path("gone"));
    QDir(path("gone")).removeRecursively();
    tree.FillTemplateTree();

    ASSERT_EQ(tree.topLevelItemCount(), 3);
    QTreeWidgetItem *templates = root("templates");
    // After filling, only the first root is current and expanded, and d.txt is absent because .txt
    // is no template.
    EXPECT_EQ(tree.currentItem(), templates);
    EXPECT_TRUE(templates->isExpanded());
    EXPECT_EQ(names(templates), QStringList({"a.DOC", "b.docx", "c.rtf", "sub"}));
    EXPECT_EQ(fullPath(node(templates, "c.rtf")), path("templates/c.rtf"));
    EXPECT_EQ(root("other")->childIndicatorPolicy(), QTreeWidgetItem::DontShowIndicator);
    EXPECT_EQ(root("gone")->childIndicatorPolicy(), QTreeWidgetItem::DontShowIndicator);

    // Catalogs are bold and blue, templates plain; the hint is the name.
    QTreeWidgetItem *sub = node(templates, "sub");
    EXPECT_TRUE(sub->font(0).bold());
    EXPECT_EQ(sub->foreground(0).color(), QColor(0x00, 0x46, 0xD5));
    EXPECT_FALSE(node(templates, "b.docx")->font(0).bold());
    EXPECT_EQ(sub->toolTip(0), QStringLiteral("sub"));

    // The indicator appears before expansion because the folder's children are not read until the
    // node expands.
    EXPECT_EQ(sub->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
    tree.expandItem(sub);
    EXPECT_EQ(names(sub), QStringList({"x.doc"}));

    // Collapsing drops the children; expanding reads the disk again.
    tree.collapseItem(templates);
    // Collapsing empties the node but keeps the indicator, so the files added and removed below
    // show up only because expanding rereads the disk.
    EXPECT_EQ(templates->childCount(), 0);
    EXPECT_EQ(templates->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
    makeFile(catalogs, QStringLiteral("templates/new.rtf"));
    QFile::remove(path("templates/b.docx"));
    tree.expandItem(templates);
    EXPECT_EQ(names(templates), QStringList({"a.DOC", "c.rtf", "new.rtf", "sub"}));
    // No prompt appears during any of this, not even for the missing folder.
    EXPECT_TRUE(script.messages().isEmpty());
}

TEST_F(TemplatesTree, CommandsAndPopupMenuFollowTheNode)
{
    tree.FillTemplateTree();
    showTree();
    QTreeWidgetItem *templates = root("templates");
    // "inner" is made after "other" was listed, so it appears only after the collapse and
    // re-expand.
    tree.expandItem(root("other"));
    makeFolder(catalogs, QStringLiteral("other/inner"));
    tree.collapseItem(root("other"));
    tree.expandItem(root("other"));

    struct Case {
        QTreeWidgetItem *item;
        TTemplTreeCommands commands;  // add template, add catalog, remove, load, load from, edit
        QList<bool> menu;             // enabled items, in menu order without the separator
    };
    // On both roots the menu's Remove stays disabled, even where Commands reports remove for
    // "other"; only the template enables the seventh entry, Delete, along with load and edit.
    const QList<Case> cases = {
        {templates, {true, true, false, false, true, false}, {true, true, false, false, true, false, false}},
        {root("other"), {true, true, true, false, true, false}, {true, true, false, false, true, false, false}},
        {node(root("other"), "inner"), {true, true, true, false, true, false},
         {true, true, true, false, true, false, false}},
        {node(templates, "c.rtf"), {false, false, true, true, true, true},
         {false, false, false, true, true, true, true}},
    };
    QSignalSpy changed(&tree, &TemplsTree::commandsChanged);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.item->text(0).toStdString());
        select(c.item);
        const TTemplTreeCommands got = tree.Commands();
        EXPECT_EQ(QList<bool>({got.addTemplate, got.addCatalog, got.remove, got.loadTemplate,
                               got.loadFrom, got.editTemplate}),
                  QList<bool>({c.commands.addTemplate, c.commands.addCatalog, c.commands.remove,
                               c.commands.loadTemplate, c.commands.loadFrom, c.commands.editTemplate}));

        // The menu opens on the node under the pointer and selects it.
        select(nullptr);
        const QPoint at = tree.visualItemRect(c.item).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, tree.viewport()->mapToGlobal(at));
        QApplication::sendEvent(tree.viewport(), &event);
        EXPECT_EQ(tree.currentItem(), c.item);
        QList<bool> enabled;
        QStringList captions;
        for (QAction *action : tree.PopupMenu()->actions())
            if (!action->isSeparator()) {
                enabled << action->isEnabled();
                captions << action->text();
            }
        // Hiding the menu stops it staying open into the next case.
        tree.PopupMenu()->hide();
        EXPECT_EQ(enabled, c.menu);
        EXPECT_EQ(captions, QStringList({"Add template", "Add catalog", "Remove", "Load template",
                                         "Load template from", "Edit template", "Delete"}));
    }
    // At least one commandsChanged per case; more are allowed, since clearing the selection and
    // the menu's reselection can also emit.
    EXPECT_GE(changed.count(), cases.size());
}

TEST_F(TemplatesTree, FirstRootIsNeverRemoved)
{
    // After the first pass, DeleteCatalog drops "templates" from the settings, so the second fill
    // puts "other" first. In both passes, removing the first root only shows an information
    // message and leaves the whole settings root unchanged on disk.
    for (const char *first : {"templates", "other"}) {
        SCOPED_TRACE(first);
        tree.FillTemplateTree();
        const auto before = snapshotTree(settings.root());
        select(tree.topLevelItem(0));
        tree.RemoveSelectedNode();
        EXPECT_EQ(script.texts().last(), QStringLiteral("The root catalog \"templates\" it is impossible delete."));
        EXPECT_EQ(script.messages().last().icon, PromptIcon::Information);
        EXPECT_EQ(tree.topLevelItem(0)->text(0), QLatin1String(first));
        EXPECT_EQ(snapshotTree(settings.root()), before);
        settings.options().DeleteCatalog(QStringLiteral("templates"));
    }
}

TEST_F(TemplatesTree, RemovingATemplateOrCatalogAsksAndUsesTheTrash)
{
    tree.FillTemplateTree();
    QTreeWidgetItem *templates = root("templates");

    select(node(templates, "c.rtf"));
    // Nothing is queued here, and the file still existing shows the prompt's default answer did
    // not confirm the removal.
    tree.RemoveSelectedNode();  // Cancel
    EXPECT_EQ(script.texts(), QStringList({"Remove the template c.rtf?"}));
    EXPECT_TRUE(QFileInfo::exists(path("templates/c.rtf")));

    script.queueAnswer(A::Yes);
    tree.RemoveSelectedNode();
    EXPECT_FALSE(node(templates, "c.rtf"));
    // The file is moved rather than erased: its content reappears in the trash.
    EXPECT_EQ(readFile(trash("c.rtf")), QByteArray("c"));

    script.queueAnswer(A::Yes);
    select(node(templates, "sub"));
    tree.RemoveSelectedNode();
    EXPECT_EQ(script.texts().last(), QStringLiteral("Remove the catalog of templates sub?"));
    EXPECT_FALSE(node(templates, "sub"));
    // A catalog goes to the trash with its contents, so x.doc is found under trash/sub.
    EXPECT_TRUE(QFileInfo::exists(trash("sub/x.doc")));
}

TEST_F(TemplatesTree, AReadOnlyFileStopsACatalogRemoval)
{
    makeFile(catalogs, QStringLiteral("templates/sub/y.rtf"));
    // With x.doc read-only, the catalog removal is asked for, then fails naming that file. The
    // node and both children stay, and the disk snapshot is identical, so y.rtf was not deleted
    // either.
    setWritable(path("templates/sub/x.doc"), false);
    tree.FillTemplateTree();
    QTreeWidgetItem *sub = node(root("templates"), "sub");
    tree.expandItem(sub);
    const auto before = snapshotTree(catalogs);

    script.queueAnswer(A::Yes);
    select(sub);
    tree.RemoveSelectedNode();
    EXPECT_EQ(script.texts(), QStringList({"Remove the catalog of templates sub?", "Failed delete file x.doc!"}));
    EXPECT_EQ(node(root("templates"), "sub"), sub);
    EXPECT_EQ(names(sub), QStringList({"x.doc", "y.rtf"}));
    EXPECT_EQ(snapshotTree(catalogs), before);
}

TEST_F(TemplatesTree, RenamingATemplate)
{
    tree.FillTemplateTree();
    QTreeWidgetItem *templates = root("templates");
    QTreeWidgetItem *a = node(templates, "a.DOC");

    // The unchanged name asks nothing; a root keeps its name.
    tree.TemplsTreeEdited(a, QStringLiteral("a.DOC"));
    tree.TemplsTreeEdited(templates, QStringLiteral("renamed"));
    EXPECT_TRUE(script.messages().isEmpty());
    EXPECT_EQ(templates->text(0), QStringLiteral("templates"));

    // No extension is imposed: "a" is no template any more once listed again.
    script.queueAnswer(A::Yes);
    // One Yes confirms the rename; the new name is taken as typed, and the node's label and stored
    // path follow it.
    tree.TemplsTreeEdited(a, QStringLiteral("a"));
    EXPECT_EQ(script.texts(), QStringList({"Rename the template a.DOC?"}));
    EXPECT_EQ(a->text(0), QStringLiteral("a"));
    EXPECT_EQ(fullPath(a), path("templates/a"));
    EXPECT_EQ(readFile(path("templates/a")), QByteArray("a"));
    tree.collapseItem(templates);
    tree.expandItem(templates);
    // After the reread, "a" is missing because a name with no template extension is not listed.
    EXPECT_EQ(names(templates), QStringList({"b.docx", "c.rtf", "sub"}));
}

TEST_F(TemplatesTree, RenameClashesNeverLoseTheRenamedFile)
{
    makeFile(catalogs, QStringLiteral("templates/e.doc"), "e");
    tree.FillTemplateTree();
    QTreeWidgetItem *templates = root("templates");

    // No, then its own name, then Rewrite: the file stays as it was.
    QTreeWidgetItem *e = node(templates, "e.doc");
    // The queue runs in order: Yes confirms the rename, No declines overwriting f.doc, and the
    // typed "e" comes back as e.doc. That name is taken by the file itself, so the last Yes
    // rewrites it onto itself, leaving both files and the label as they were.
    for (A answer : {A::Yes, A::No, A::Yes})
        script.queueAnswer(answer);
    script.queueInput(QStringLiteral("e"));
    // f.doc is made after filling, so the clash is found on disk, not among the nodes.
    makeFile(catalogs, QStringLiteral("templates/f.doc"), "f");
    tree.TemplsTreeEdited(e, QStringLiteral("f.doc"));
    EXPECT_EQ(readFile(path("templates/e.doc")), QByteArray("e"));
    EXPECT_EQ(readFile(path("templates/f.doc")), QByteArray("f"));
    EXPECT_EQ(e->text(0), QStringLiteral("e.doc"));

    // Rewrite: the old c.rtf goes to the trash and its node leaves the tree.
    for (A answer : {A::Yes, A::Yes})
        script.queueAnswer(answer);
    // First Yes confirms, second rewrites; c.rtf now holds b's content, the old c.rtf is in the
    // trash, and only one c.rtf node remains.
    tree.TemplsTreeEdited(node(templates, "b.docx"), QStringLiteral("c.rtf"));
    EXPECT_EQ(readFile(path("templates/c.rtf")), QByteArray("b"));
    EXPECT_EQ(readFile(trash("c.rtf")), QByteArray("c"));
    EXPECT_EQ(names(templates), QStringList({"a.DOC", "c.rtf", "e.doc", "sub"}));

    // A move refused by the disk leaves the node and says so.
    script.queueAnswer(A::Yes);
    // "sub" is a folder, so the rename fails with a message, and the node keeps its stored path.
    tree.TemplsTreeEdited(node(templates, "a.DOC"), QStringLiteral("sub"));
    EXPECT_EQ(script.texts().last(), QStringLiteral("Failed rename file a.DOC!"));
    EXPECT_EQ(fullPath(node(templates, "a.DOC")), path("templates/a.DOC"));
    EXPECT_TRUE(QFileInfo::exists(path("templates/a.DOC")));

    // A name that leaves the folder is refused before anything is asked.
    const qsizetype shown = script.messages().size();
    tree.TemplsTreeEdited(node(templates, "a.DOC"), QStringLiteral("../a.doc"));
    EXPECT_EQ(script.messages().size(), shown + 1);
    EXPECT_EQ(script.messages().last().icon, PromptIcon::Warning);
    EXPECT_TRUE(QFileInfo::exists(path("templates/a.DOC")));
}

TEST_F(TemplatesTree, RenamingACatalogRereadsItsChildren)
{
    tree.FillTemplateTree();
    QTreeWidgetItem *sub = node(root("templates"), "sub");
    tree.expandItem(sub);

    script.queueAnswer(A::Yes);
    // Sub was expanded, so after the rename its child's stored path must point inside the new
    // folder, not the old one.
    tree.TemplsTreeEdited(sub, QStringLiteral("letters"));
    EXPECT_EQ(script.texts(), QStringList({"Rename the catalog of templates sub?"}));
    EXPECT_EQ(fullPath(sub), path("templates/letters"));
    ASSERT_EQ(sub->childCount(), 1);
    EXPECT_EQ(fullPath(sub->child(0)), path("templates/letters/x.doc"));
    EXPECT_TRUE(QFileInfo::exists(path("templates/letters/x.doc")));
}

TEST_F(TemplatesTree, LabelEditingThroughTheEditor)
{
    tree.FillTemplateTree();
    showTree();
    QTreeWidgetItem *c = node(root("templates"), "c.rtf");
    select(c);
    script.queueAnswer(A::Yes);

    // F2 opens a line editor inside the viewport; Return commits it, and QTRY_COMPARE waits
    // because the rename is handled through the event loop.
    QTest::keyClick(tree.viewport(), Qt::Key_F2);
    auto *editor = tree.viewport()->findChild<QLineEdit *>();
    ASSERT_TRUE(editor);
    editor->setText(QStringLiteral("letter.rtf"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE(c->text(0), QStringLiteral("letter.rtf"));
    EXPECT_TRUE(QFileInfo::exists(path("templates/letter.rtf")));

    // Esc ends the edit without effect.
    QTest::keyClick(tree.viewport(), Qt::Key_F2);
    editor = tree.viewport()->findChild<QLineEdit *>();
    ASSERT_TRUE(editor);
    editor->setText(QStringLiteral("other.rtf"));
    QTest::keyClick(editor, Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_EQ(c->text(0), QStringLiteral("letter.rtf"));
    // Only the first edit's confirmation was shown; the edit ended with Esc asked nothing.
    EXPECT_EQ(script.messages().size(), 1);
}

TEST_F(TemplatesTree, DropTargets)
{
    makeFolder(catalogs, QStringLiteral("templates/sub/deeper"));
    tree.FillTemplateTree();
    QTreeWidgetItem *templates = root("templates");
    QTreeWidgetItem *sub = node(templates, "sub");
    tree.expandItem(sub);
    QTreeWidgetItem *deeper = node(sub, "deeper");
    QTreeWidgetItem *a = node(templates, "a.DOC");

    // A template can go only into a catalog other than its own and never onto a template. A
    // catalog cannot go into its own descendant, and a root cannot be moved at all.
    EXPECT_FALSE(tree.TemplsTreeDragOver(a, templates));  // its own catalog
    EXPECT_FALSE(tree.TemplsTreeDragOver(a, node(templates, "c.rtf")));
    EXPECT_FALSE(tree.TemplsTreeDragOver(a, a));
    EXPECT_TRUE(tree.TemplsTreeDragOver(a, sub));
    EXPECT_TRUE(tree.TemplsTreeDragOver(a, root("other")));
    EXPECT_FALSE(tree.TemplsTreeDragOver(sub, deeper));   // into itself
    EXPECT_TRUE(tree.TemplsTreeDragOver(deeper, templates));
    EXPECT_FALSE(tree.TemplsTreeDragOver(templates, root("other")));  // roots stay
}

TEST_F(TemplatesTree, MovingATemplateOntoATakenName)
{
    makeFile(catalogs, QStringLiteral("other/a.DOC"), "other a");
    tree.FillTemplateTree();
    QTreeWidgetItem *other = root("other");
    tree.expandItem(other);
    QTreeWidgetItem *a = node(root("templates"), "a.DOC");

    // Yes confirms the move and No declines overwriting other/a.DOC. The typed "b" becomes b.doc,
    // with the name check's lower-case extension rather than the source's .DOC.
    for (A answer : {A::Yes, A::No})
        script.queueAnswer(answer);
    script.queueInput(QStringLiteral("b"));
    tree.TemplsTreeDragDrop(a, other);

    EXPECT_EQ(script.texts(), QStringList({"Move the template a.DOC?",
                                           "Template with such name already exists.\n\rRewrite?"}));
    EXPECT_EQ(a->parent(), other);
    EXPECT_EQ(a->text(0), QStringLiteral("b.doc"));
    EXPECT_EQ(fullPath(a), path("other/b.doc"));
    EXPECT_EQ(readFile(path("other/b.doc")), QByteArray("a"));
    EXPECT_EQ(readFile(path("other/a.DOC")), QByteArray("other a"));
    EXPECT_FALSE(QFileInfo::exists(path("templates/a.DOC")));
    // The moved node now hangs under "other", and the original location no longer lists it.
    EXPECT_EQ(names(root("templates")), QStringList({"b.docx", "c.rtf", "sub"}));

    // A folder of the template's name there: the disk refuses, the node stays.
    makeFolder(catalogs, QStringLiteral("other/c.rtf"));
    QTreeWidgetItem *c = node(root("templates"), "c.rtf");
    script.queueAnswer(A::Yes);
    tree.TemplsTreeDragDrop(c, other);
    EXPECT_EQ(script.texts().last(), QStringLiteral("Failed move file c.rtf!"));
    EXPECT_EQ(c->parent(), root("templates"));
    EXPECT_EQ(fullPath(c), path("templates/c.rtf"));
    EXPECT_EQ(readFile(path("templates/c.rtf")), QByteArray("c"));
}

TEST_F(TemplatesTree, MovingACatalogNeverReplacesTheFolderHoldingIt)
{
    makeFile(catalogs, QStringLiteral("templates/sub/sub/keep.doc"), "keep");
    tree.FillTemplateTree();
    QTreeWidgetItem *templates = root("templates");
    QTreeWidgetItem *sub = node(templates, "sub");
    tree.expandItem(sub);
    QTreeWidgetItem *inner = node(sub, "sub");
    const auto before = snapshotTree(catalogs);

    // Dropping inner "sub" onto "templates" clashes with its own parent folder; even after Rewrite
    // is chosen, the third message refuses it, and disk and tree stay unchanged.
    for (A answer : {A::Yes, A::Yes})
        script.queueAnswer(answer);
    tree.TemplsTreeDragDrop(inner, templates);
    EXPECT_EQ(script.texts(), QStringList({"Move the catalog of templates sub?",
                                           "Catalog with such name already exists.\n\rRewrite?",
                                           "Catalog sub cannot be rewritten: it holds sub."}));
    EXPECT_EQ(snapshotTree(catalogs), before);
    EXPECT_EQ(inner->parent(), sub);

    // Into the other catalog it moves, and its children are read from there.
    tree.expandItem(inner);
    // "other" has no "sub", so only the move is confirmed; the children of the expanded node are
    // reread from the new place.
    script.queueAnswer(A::Yes);
    tree.TemplsTreeDragDrop(inner, root("other"));
    EXPECT_EQ(inner->parent(), root("other"));
    EXPECT_EQ(fullPath(inner), path("other/sub"));
    ASSERT_EQ(inner->childCount(), 1);
    EXPECT_EQ(fullPath(inner->child(0)), path("other/sub/keep.doc"));
    EXPECT_EQ(readFile(path("other/sub/keep.doc")), QByteArray("keep"));
}

TEST_F(TemplatesTree, AddingTemplatesAndCatalogs)
{
    makeFile(settings.root(), QStringLiteral("elsewhere/c.rtf"), "new c");
    QString chosen = settings.root() + QStringLiteral("/elsewhere/c.rtf");
    // The injected chooser replaces the file dialog and returns whatever chosen holds at call
    // time, which the test changes below.
    tree.SetFileChooser([&](QWidget *) { return chosen; });
    tree.FillTemplateTree();
    QTreeWidgetItem *templates = root("templates");

    // With a template selected, the copy goes into its catalog; Rewrite
    // replaces the file and leaves one node for it.
    select(node(templates, "b.docx"));
    // The selected node is a template, so the copy lands in its catalog. Yes rewrites the existing
    // c.rtf, and the source file is left in place.
    script.queueAnswer(A::Yes);
    tree.AddTemplate();
    EXPECT_EQ(readFile(path("templates/c.rtf")), QByteArray("new c"));
    EXPECT_EQ(names(templates), QStringList({"a.DOC", "b.docx", "c.rtf", "sub"}));
    EXPECT_TRUE(QFileInfo::exists(chosen));

    chosen = settings.root() + QStringLiteral("/elsewhere/missing.doc");
    select(root("other"));
    tree.AddTemplate();
    // A missing source reports the source path, and no node or file is made.
    EXPECT_EQ(script.texts().last(), QStringLiteral("Failed copy file %1!").arg(chosen));
    EXPECT_EQ(root("other")->childCount(), 0);
    EXPECT_FALSE(QFileInfo::exists(path("other/missing.doc")));

    // Add catalog twice: one folder, two nodes, as the second finds it there.
    select(root("other"));
    tree.AddCatalogFolder();
    tree.AddCatalogFolder();
    EXPECT_EQ(names(root("other")), QStringList({"newtemplates", "newtemplates"}));
    EXPECT_TRUE(QFileInfo(path("other/newtemplates")).isDir());

    // A catalog whose folder has gone gets no node for a folder not made.
    QDir(path("other")).removeRecursively();
    select(root("other"));
    tree.AddCatalogFolder();
    EXPECT_EQ(script.texts().last(),
              QStringLiteral("Failed create catalog %1!").arg(path("other/newtemplates")));
    EXPECT_EQ(root("other")->childCount(), 2);
    EXPECT_FALSE(QFileInfo::exists(path("other")));
}

TEST_F(TemplatesTree, OpeningAndEditingATemplate)
{
    makeFile(catalogs, QStringLiteral("templates/letter.rtf"), "{\\rtf1 Dear {{Name}}\\par}");
    QStringList shown;
    // The installed opener records paths instead of opening them; the previous one is restored at
    // the end so later tests are unaffected.
    const FileOpener previous = installFileOpener([&](const QString &p) { shown << p; });
    tree.FillTemplateTree();
    showTree();
    QTreeWidgetItem *letter = node(root("templates"), "letter.rtf");
    QSignalSpy open(&tree, &TemplsTree::templateOpenRequested);

    const QPoint at = tree.visualItemRect(letter).center();
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, at);
    // A click followed by a double click yields exactly one open request, carrying the full path.
    QTest::mouseDClick(tree.viewport(), Qt::LeftButton, {}, at);
    ASSERT_EQ(open.count(), 1);
    EXPECT_EQ(open[0][0].toString(), path("templates/letter.rtf"));

    select(letter);
    tree.EditSelectedTemplate();
    EXPECT_EQ(shown, QStringList({path("templates/letter.rtf")}));
    installFileOpener(previous);
}

TEST_F(TemplatesTree, NothingOutsideTheCatalogsChanges)
{
    makeFile(settings.root(), QStringLiteral("elsewhere/new.doc"), "new");
    makeFile(settings.root(), QStringLiteral("outside/keep.doc"), "keep");
    // The link inside sub points at a folder outside the catalogs, so removing sub must delete the
    // link but not keep.doc.
    QFile::link(settings.root() + QStringLiteral("/outside"), path("templates/sub/link"));
    tree.SetFileChooser([&](QWidget *) { return settings.root() + QStringLiteral("/elsewhere/new.doc"); });
    tree.FillTemplateTree();
    // An empty name makes the data home folder itself, so the trash's parent exists before the
    // snapshot.
    makeFolder(settings.dataHome(), QString());  // where the user's trash lives
    const QStringList inside = {"catalogs/templates", "catalogs/other", "data/Trash"};
    // The snapshot names the catalog folders and the trash as inside, so the comparison at the end
    // covers the rest of the root.
    const auto before = snapshotTree(settings.root(), inside);

    QTreeWidgetItem *templates = root("templates");
    select(templates);
    tree.AddTemplate();
    tree.AddCatalogFolder();
    // Three Yes answers confirm, in order, the rename, the move and the removal; adding a template
    // and a catalog under a root asks nothing.
    for (A answer : {A::Yes, A::Yes, A::Yes})
        script.queueAnswer(answer);
    tree.TemplsTreeEdited(node(templates, "c.rtf"), QStringLiteral("d.rtf"));
    tree.TemplsTreeDragDrop(node(templates, "d.rtf"), root("other"));
    select(node(templates, "sub"));
    tree.RemoveSelectedNode();

    EXPECT_EQ(snapshotTree(settings.root(), inside), before);
    // c.rtf became d.rtf and then moved to "other", and sub was removed, leaving the two added
    // entries beside a.DOC and b.docx.
    EXPECT_EQ(names(templates), QStringList({"a.DOC", "b.docx", "new.doc", "newtemplates"}));
    // This local lambda shadows the fixture's names helper and lists a snapshot's entry names.
    const auto names = [](const TreeSnapshot &snapshot) {
        QStringList result;
        for (const auto &[name, value] : snapshot)
            result << QString::fromStdString(name);
        return result;
    };
    // d.txt is still on disk though the tree never shows it.
    EXPECT_EQ(names(snapshotTree(path("templates"))),
              QStringList({"a.DOC", "b.docx", "d.txt", "new.doc", "newtemplates"}));
    EXPECT_EQ(names(snapshotTree(path("other"))), QStringList({"d.rtf"}));
    EXPECT_EQ(readFile(settings.root() + QStringLiteral("/outside/keep.doc")), QByteArray("keep"));
    EXPECT_EQ(script.texts(), QStringList({"Rename the template c.rtf?", "Move the template d.rtf?",
                                           "Remove the catalog of templates sub?"}));
}

TEST_F(TemplatesTree, CtrlPressKeepsTheSelection)
{
    tree.FillTemplateTree();
    showTree();
    QTreeWidgetItem *a = node(root("templates"), "a.DOC");
    select(a);

    // Ctrl starts a move here; it must not toggle the selected node off.
    const QPoint at = tree.visualItemRect(a).center();
    // Ctrl with a press and release on the selected node must leave it current and selected rather
    // than toggling it off.
    QTest::mousePress(tree.viewport(), Qt::LeftButton, Qt::ControlModifier, at);
    QTest::mouseRelease(tree.viewport(), Qt::LeftButton, Qt::ControlModifier, at);
    EXPECT_EQ(tree.currentItem(), a);
    EXPECT_TRUE(a->isSelected());
}
