// The commands of the template tree that change the disk: adding, removing,
// renaming and moving templates and catalogs, and opening one for editing.

#include "app/ui/templates_tree.h"

#include "app/ui/templates_tree_node.h"
#include "common/catalog_files.h"
#include "common/prompt.h"
#include "engine/word_report.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Name of the sub-catalog AddCatalogFolder creates; a folder of that name that already exists
// counts as created.
const QString kNewCatalogName = QStringLiteral("newtemplates");

// Any answer other than Yes gives false.
bool confirmed(const QString &question)
{
    return prompt().message(question, PromptIcon::Question, PromptButtons::YesCancel)
        == PromptAnswer::Yes;
}

void showError(const QString &text)
{
    prompt().message(text, PromptIcon::Error, PromptButtons::Ok);
}

// Each must resolve as the same as or inside the other, which holds only when both resolve to the
// same path, so links and "." parts do not hide that two paths are one entry.
bool isSameEntry(const QString &a, const QString &b)
{
    return IsSameOrInside(a, b) && IsSameOrInside(b, a);
}

} // namespace

// Walks backwards so that deleting a child does not shift the indices still to visit. A null
// `parent` means the top level. Used so an entry replaced on disk leaves no stale node beside the
// new one.
void TemplsTree::removeNodesFor(QTreeWidgetItem *parent, const QString &path, QTreeWidgetItem *keep)
{
    const int count = parent ? parent->childCount() : topLevelItemCount();
    for (int i = count - 1; i >= 0; --i) {
        QTreeWidgetItem *child = parent ? parent->child(i) : topLevelItem(i);
        const TTemplTreeData *data = NodeData(child);
        if (child != keep && data && data->NodeFullPath == path)
            delete child;
    }
}

// Carries a rename or move of `node`'s entry to `target` out on disk, after
// its name check gave `result`. The entry it would replace goes first, unless
// that is the entry itself or a folder holding it. False when nothing moved.
bool TemplsTree::relocate(QTreeWidgetItem *node, const QString &target, TNameCheckResult result,
                          const QString &failure, QTreeWidgetItem *targetParent)
{
    const QString source = NodeData(node)->NodeFullPath;
    // The source is the target or lies inside it, so removing the target would take the source
    // with it. Example: source /t/x/a.doc, target /t/x gives a message naming x and a.doc; when
    // both resolve to one entry, false comes back without a message.
    if (IsSameOrInside(source, target)) {
        if (!isSameEntry(source, target))
            showError(QStringLiteral("Catalog %1 cannot be rewritten: it holds %2.")
                          .arg(CatalogDisplayName(target), QFileInfo(source).fileName()));
        return false;
    }
    const QFileInfo existing(target);
    // Only an ncReplace answer clears the way; isSymLink also catches a dangling link, which
    // exists() misses because it follows the link.
    if (result == ncReplace && (existing.exists() || existing.isSymLink())) {
        // RemoveCatalogEntry shows its own message on failure, so none is added here.
        if (!RemoveCatalogEntry(target))
            return false;
        removeNodesFor(targetParent, target, node);
    }
    // MoveCatalogEntry refuses a target that still exists, so a clash not removed above ends here
    // with `failure` shown.
    if (!MoveCatalogEntry(source, target)) {
        showError(failure);
        return false;
    }
    return true;
}

void TemplsTree::AddTemplate()
{
    // An empty path means the dialog was cancelled.
    const QString source = FChooseFile(this);
    if (source.isEmpty())
        return;
    // With nothing selected, the first root catalog receives the template.
    if (!currentItem())
        setCurrentItem(topLevelItem(0));
    QTreeWidgetItem *node = currentItem();
    const TTemplTreeData *data = NodeData(node);
    if (!data)
        return;
    // A selected template adds into the catalog that holds it.
    QTreeWidgetItem *catalog = data->NodeType == DIR ? node : node->parent();
    if (!NodeData(catalog))
        return;
    const QString catalogPath = NodeData(catalog)->NodeFullPath;
    // IsFolder is also true for a path that does not exist, so only an existing file path falls
    // back to its directory part. Example: "/t/a" becomes "/t/a/"; both branches end in "/".
    const QString folder =
        IsFolder(catalogPath) ? IncludeTrailingDelimiter(catalogPath) : ExtractFileDir(catalogPath);
    QString name = QFileInfo(source).fileName();
    // `name` stays writable for the check, and the copy uses whatever it holds afterwards.
    if (CheckTemplateName(folder, name) == ncCancel)
        return;
    if (!CopyTemplateFile(source, folder + name)) {
        showError(QStringLiteral("Failed copy file %1!").arg(source));
        return;
    }
    // A node already showing that path, as when an existing template was replaced, is dropped so
    // the catalog lists it once.
    removeNodesFor(catalog, folder + name, nullptr);
    addNode(catalog, {name, folder + name, DOC});
    setHasChildren(catalog, true);
}

void TemplsTree::AddCatalogFolder()
{
    QTreeWidgetItem *node = currentItem();
    const TTemplTreeData *data = NodeData(node);
    if (!data || data->NodeType != DIR)
        return;
    const QString path = IncludeTrailingDelimiter(data->NodeFullPath) + kNewCatalogName;
    // mkdir also fails when the folder already exists; only a failure that leaves no folder there
    // is reported.
    if (!QDir().mkdir(path) && !QFileInfo(path).isDir()) {
        showError(QStringLiteral("Failed create catalog %1!").arg(path));
        return;
    }
    addNode(node, {kNewCatalogName, path, DIR});
    setHasChildren(node, true);
}

void TemplsTree::RemoveSelectedNode()
{
    QTreeWidgetItem *node = currentItem();
    const TTemplTreeData *data = NodeData(node);
    if (!data)
        return;
    // Only the first root is protected; other roots can be removed.
    if (node == topLevelItem(0)) {
        prompt().message(QStringLiteral("The root catalog \"templates\" it is impossible delete."),
                         PromptIcon::Information, PromptButtons::Ok);
        return;
    }
    const bool isCatalog = data->NodeType == DIR;
    const QString question = isCatalog
        ? QStringLiteral("Remove the catalog of templates %1?").arg(CatalogDisplayName(data->NodeFullPath))
        : QStringLiteral("Remove the template %1?").arg(data->NodeName);
    if (!confirmed(question))
        return;
    // RemoveCatalogEntry has already reported the failure. The node is refreshed rather than
    // deleted, since a partly removed folder still keeps some entries.
    if (!RemoveCatalogEntry(data->NodeFullPath)) {
        refreshCatalog(node);
        return;
    }
    QTreeWidgetItem *parent = node->parent();
    delete node;
    // The parent loses its expand mark when this was its last child.
    if (parent)
        setHasChildren(parent, parent->childCount() > 0);
}

void TemplsTree::TemplsTreeEdited(QTreeWidgetItem *node, const QString &newName)
{
    auto *edited = dynamic_cast<TemplTreeNode *>(node);
    // Only TemplTreeNode items carry a record that can be renamed; roots and unchanged names end
    // here without a question.
    if (!edited || isRoot(node) || newName == edited->Data().NodeName)
        return;
    if (!IsValidEntryName(newName)) {
        prompt().message(QStringLiteral("\"%1\" cannot be the name of a file or folder.").arg(newName),
                         PromptIcon::Warning, PromptButtons::Ok);
        return;
    }
    const TTemplTreeData data = edited->Data();
    const bool isCatalog = data.NodeType == DIR;
    if (!confirmed(isCatalog ? QStringLiteral("Rename the catalog of templates %1?")
                                   .arg(CatalogDisplayName(data.NodeFullPath))
                             : QStringLiteral("Rename the template %1?").arg(data.NodeName)))
        return;
    // ExtractFileDir keeps the trailing "/", so folder + name is the sibling path: "/t/a.doc"
    // renamed to "b.doc" becomes "/t/" + "b.doc".
    const QString folder = ExtractFileDir(data.NodeFullPath);
    QString name = newName;
    const TNameCheckResult result =
        isCatalog ? CheckCatalogName(folder, name) : CheckTemplateName(folder, name);
    if (result == ncCancel)
        return;
    const QString failure = isCatalog
        ? QStringLiteral("Failed rename catalog %1!").arg(data.NodeName)
        : QStringLiteral("Failed rename file %1!").arg(data.NodeName);
    // The node takes the new name only after the disk move succeeded, so a failure leaves the tree
    // as it was.
    if (!relocate(node, folder + name, result, failure, node->parent()))
        return;
    edited->Rename(name, folder + name);
    refreshCatalog(node);
}

bool TemplsTree::TemplsTreeDragOver(QTreeWidgetItem *dragged, QTreeWidgetItem *target) const
{
    const TTemplTreeData *from = NodeData(dragged);
    const TTemplTreeData *to = NodeData(target);
    // Refused: missing records, a root, a drop onto itself or onto its current parent (nothing
    // would move), and a drop onto a template.
    if (!from || !to || isRoot(dragged) || target == dragged || target == dragged->parent()
        || to->NodeType != DIR)
        return false;
    // Walking up from the target rejects dropping a catalog into its own subtree.
    for (QTreeWidgetItem *up = target; up; up = up->parent())
        if (up == dragged)
            return false;
    // Templates pass. A catalog is also refused when the target folder resolves inside it on disk,
    // for example through a link, which the tree walk cannot see.
    return from->NodeType == DOC || !IsSameOrInside(to->NodeFullPath, from->NodeFullPath);
}

void TemplsTree::TemplsTreeDragDrop(QTreeWidgetItem *dragged, QTreeWidgetItem *target)
{
    // Checked again because this is public and may be called without a drag.
    if (!TemplsTreeDragOver(dragged, target))
        return;
    auto *moved = static_cast<TemplTreeNode *>(dragged);
    const TTemplTreeData data = moved->Data();
    const QString folder = IncludeTrailingDelimiter(NodeData(target)->NodeFullPath);
    const bool isCatalog = data.NodeType == DIR;
    if (!confirmed(isCatalog ? QStringLiteral("Move the catalog of templates %1?")
                                   .arg(CatalogDisplayName(data.NodeFullPath))
                             : QStringLiteral("Move the template %1?").arg(data.NodeName)))
        return;
    QString name = data.NodeName;
    const TNameCheckResult result =
        isCatalog ? CheckCatalogName(folder, name) : CheckTemplateName(folder, name);
    if (result == ncCancel)
        return;
    const QString failure = isCatalog
        ? QStringLiteral("Failed move catalog %1!").arg(data.NodeName)
        : QStringLiteral("Failed move file %1!").arg(data.NodeName);
    if (!relocate(dragged, folder + name, result, failure, target))
        return;
    // The node itself moves, so its children come along; the expansion state is read before
    // removeChild changes it.
    const bool wasExpanded = dragged->isExpanded();
    QTreeWidgetItem *oldParent = dragged->parent();
    // oldParent is never null here, because drags of roots are refused above.
    oldParent->removeChild(dragged);
    setHasChildren(oldParent, oldParent->childCount() > 0);
    target->addChild(dragged);
    setHasChildren(target, true);
    moved->Rename(name, folder + name);
    if (wasExpanded)
        expandItem(dragged);  // lists the catalog anew at its new place
    else
        refreshCatalog(dragged);
    setCurrentItem(dragged);
}

void TemplsTree::EditSelectedTemplate()
{
    const QString path = SelectedTemplatePath();
    if (path.isEmpty())
        return;
    // Forgets the node a drag would start from, so no drag begins from the press that led to this
    // command.
    FStartDragNode = QPersistentModelIndex();
    TWordReport report;
    report.Open(path, true);
    report.SetVisible(true);
}
