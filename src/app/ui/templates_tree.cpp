/*
 * Shows the configured template catalogs as a tree of folders and template documents.
 * FillTemplateTree builds the top-level catalogs from the options, and each folder's children are
 * listed from disk when it expands and deleted when it collapses. Which commands apply depends on
 * the current node: Commands answers for the main window, and updatePopupMenu does the same for
 * the context menu. Opening a template and choosing a file elsewhere are passed on as signals.
 * Label edits and Ctrl-drag moves are handed to TemplsTreeEdited and TemplsTreeDragDrop on a
 * zero-delay timer, once the edit or drag has finished.
 */
#include "app/ui/templates_tree.h"

#include "app/ui/templates_tree_node.h"
#include "common/catalog_files.h"
#include "common/program_folder.h"
#include "common/ui/command_guard.h"
#include "settings/qm_options.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QDrag>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QStyledItemDelegate>
#include <QTimer>

namespace {

// Marks drags started in this tree. The payload is empty because the dragged node is kept in
// FStartDragNode.
const QString kNodeMime = QStringLiteral("application/x-quillmere-template-node");

// Draws a selected catalog in the standard look (not bold) and hands a
// finished label edit to the tree instead of writing it into the node.
class TemplsTreeDelegate final : public QStyledItemDelegate {
public:
    explicit TemplsTreeDelegate(TemplsTree *tree) : QStyledItemDelegate(tree), m_tree(tree) {}

    // The model is not written here; the node's text changes only if TemplsTreeEdited changes it.
    // The persistent index follows the node until the timer fires, and nothing runs if the node
    // has been deleted meanwhile.
    void setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const override
    {
        const auto *line = qobject_cast<QLineEdit *>(editor);
        if (!line)
            return;
        // The answer boxes must not open while the editor is still closing.
        const QPersistentModelIndex node(index);
        const QString text = line->text();
        TemplsTree *tree = m_tree;
        QTimer::singleShot(0, tree, [tree, node, text] {
            if (node.isValid())
                runCommand([&] { tree->TemplsTreeEdited(tree->nodeAt(node), text); });
        });
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        // Applies to any selected item: its bold font is turned back to normal.
        QStyledItemDelegate::initStyleOption(option, index);
        if (option->state & QStyle::State_Selected)
            option->font.setBold(false);
    }

private:
    TemplsTree *m_tree;
};

QString chooseTemplateFile(QWidget *parent)
{
    return QFileDialog::getOpenFileName(parent, QString(), QString(),
                                        QStringLiteral("Templates (*.doc *.docx *.rtf)"));
}

// A configured catalog path as an absolute folder without a trailing "/";
// relative paths start from the program's folder.
QString catalogFolder(const QString &configured)
{
    // Example: with the program in /opt/app, "templates" becomes /opt/app/templates and "../t/"
    // becomes /opt/t. An absolute setting is kept as given, apart from the cleaning.
    return QDir::cleanPath(QDir(programFolder()).absoluteFilePath(configured));
}

// Restores the cursor when the scope ends, even if listing a folder throws.
struct WaitCursor {
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
};

} // namespace

TemplsTree::TemplsTree(QWidget *parent)
    : QTreeWidget(parent), FChooseFile(chooseTemplateFile)
{
    setObjectName(QStringLiteral("TemplsTree"));
    setAccessibleName(QStringLiteral("Templates"));
    setHeaderHidden(true);
    setColumnCount(1);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Renaming starts with the platform's edit key or a click on the item that is already
    // selected.
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    setItemDelegate(new TemplsTreeDelegate(this));
    setAcceptDrops(true);
    setMouseTracking(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Base, QColor(0xEA, 0xF2, 0xFB));
    setPalette(colours);

    createPopupMenu();
    connect(this, &QTreeWidget::itemExpanded, this, &TemplsTree::TemplsTreeExpanding);
    connect(this, &QTreeWidget::itemCollapsed, this, &TemplsTree::TemplsTreeCollapsed);
    connect(this, &QTreeWidget::currentItemChanged, this, &TemplsTree::TemplsTreeChange);
    // Only document nodes open; a double-click on a catalog keeps the tree's default behaviour.
    connect(this, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *node) {
        const TTemplTreeData *data = NodeData(node);
        if (data && data->NodeType == DOC)
            emit templateOpenRequested(data->NodeFullPath);
    });
}

TTemplTreeData *TemplsTree::NodeData(QTreeWidgetItem *node)
{
    // Only TemplTreeNode items carry data. Any other item, or none, gives nullptr, which callers
    // treat as no usable selection.
    if (!node || node->type() != TemplTreeNode::Type)
        return nullptr;
    return &static_cast<TemplTreeNode *>(node)->Data();
}

TTemplTreeData *TemplsTree::SelectedData() const
{
    return NodeData(currentItem());
}

QString TemplsTree::SelectedTemplatePath() const
{
    const TTemplTreeData *data = SelectedData();
    return data && data->NodeType == DOC ? data->NodeFullPath : QString();
}

QTreeWidgetItem *TemplsTree::nodeAt(const QModelIndex &index) const
{
    return itemFromIndex(index);
}

QTreeWidgetItem *TemplsTree::addNode(QTreeWidgetItem *parent, const TTemplTreeData &data)
{
    auto *node = new TemplTreeNode(data);
    if (parent)
        parent->addChild(node);
    else
        addTopLevelItem(node);
    // A folder shows the expand indicator when it has entries, without listing them. Its children
    // are created only by TemplsTreeExpanding.
    if (data.NodeType == DIR)
        setHasChildren(node, HasTemplateEntries(data.NodeFullPath));
    return node;
}

void TemplsTree::setHasChildren(QTreeWidgetItem *node, bool hasChildren)
{
    node->setChildIndicatorPolicy(hasChildren ? QTreeWidgetItem::ShowIndicator
                                              : QTreeWidgetItem::DontShowIndicator);
}

void TemplsTree::FillTemplateTree()
{
    TCatalogs catalogs;
    QMOptions().GetTemplateCatalogs(catalogs);
    // Updates are held off while the catalogs are rebuilt, so the tree is repainted once.
    setUpdatesEnabled(false);
    clear();
    for (const TTemplateCatalog &catalog : catalogs)
        addNode(nullptr, {catalog.CatalogName, catalogFolder(catalog.CatalogPath), DIR});
    setUpdatesEnabled(true);
    // Selecting the first catalog and expanding it fills it through the itemExpanded handler.
    if (QTreeWidgetItem *first = topLevelItem(0)) {
        setCurrentItem(first);
        expandItem(first);
    }
    emit commandsChanged();
}

void TemplsTree::FillCatalogNode(QTreeWidgetItem *node)
{
    const TTemplTreeData *data = NodeData(node);
    if (!data)
        return;
    // The trailing delimiter lets each child's path be formed by appending its name.
    const QString path = IncludeTrailingDelimiter(data->NodeFullPath);
    WaitCursor wait;
    setUpdatesEnabled(false);
    bool listed = false;
    const QList<CatalogEntry> entries = ListCatalogEntries(path, &listed);
    for (const CatalogEntry &entry : entries)
        addNode(node, {entry.name, path + entry.name, entry.isFolder ? DIR : DOC});
    // A folder that could not be listed, or that has no entries, loses its indicator.
    setHasChildren(node, listed && node->childCount() > 0);
    setUpdatesEnabled(true);
}

void TemplsTree::TemplsTreeExpanding(QTreeWidgetItem *node)
{
    auto *catalog = dynamic_cast<TemplTreeNode *>(node);
    if (!catalog)
        return;
    catalog->SetIcons(TreeIcon::OpenFolder, TreeIcon::OpenFolder);
    // Old children are removed first, so repeated expansions show the folder as it is now, without
    // duplicates.
    qDeleteAll(node->takeChildren());
    FillCatalogNode(node);
}

void TemplsTree::TemplsTreeCollapsed(QTreeWidgetItem *node)
{
    // Children are discarded on collapse, and the indicator is worked out again from disk for the
    // next expansion.
    qDeleteAll(node->takeChildren());
    auto *catalog = dynamic_cast<TemplTreeNode *>(node);
    if (!catalog) {
        setHasChildren(node, false);
        return;
    }
    setHasChildren(node, HasTemplateEntries(catalog->Data().NodeFullPath));
    catalog->SetIcons(TreeIcon::ClosedFolder, TreeIcon::ClosedFolder);
}

void TemplsTree::refreshCatalog(QTreeWidgetItem *node)
{
    const TTemplTreeData *data = NodeData(node);
    if (!data || data->NodeType != DIR)
        return;
    qDeleteAll(node->takeChildren());
    // A collapsed folder is not listed; it only has its indicator updated.
    if (node->isExpanded())
        FillCatalogNode(node);
    else
        setHasChildren(node, HasTemplateEntries(data->NodeFullPath));
}

TTemplTreeCommands TemplsTree::Commands() const
{
    TTemplTreeCommands commands;
    QTreeWidgetItem *node = currentItem();
    const TTemplTreeData *data = NodeData(node);
    // With nothing current, only Add template is offered, and only when at least one catalog
    // exists.
    if (!data) {
        commands.addTemplate = topLevelItemCount() > 0;
        return commands;
    }
    commands = {true, true, true, true, true, true};
    if (data->NodeType == DIR) {
        commands.loadTemplate = commands.editTemplate = false;
        // The root catalog named "templates" cannot be removed; other roots and subfolders can.
        if (isRoot(node) && data->NodeName == QLatin1String("templates"))
            commands.remove = false;
    } else {
        commands.addTemplate = commands.addCatalog = false;
    }
    return commands;
}

void TemplsTree::TemplsTreeChange()
{
    emit commandsChanged();
}

void TemplsTree::createPopupMenu()
{
    FPopupMenu = new QMenu(this);
    const auto add = [this](const QString &caption, const QString &hint, auto handler) {
        QAction *action = FPopupMenu->addAction(caption);
        action->setStatusTip(hint);
        action->setToolTip(hint);
        connect(action, &QAction::triggered, this, [this, handler] { runCommand([&] { handler(); }); });
        return action;
    };
    FMenuAddTemplate = add(QStringLiteral("Add template"), QStringLiteral("Add template in catalog"),
                           [this] { AddTemplate(); });
    FMenuAddCatalog = add(QStringLiteral("Add catalog"), QStringLiteral("Add new catalog"),
                          [this] { AddCatalogFolder(); });
    FMenuRemove = add(QStringLiteral("Remove"), QStringLiteral("Remove catalog"),
                      [this] { RemoveSelectedNode(); });
    FPopupMenu->addSeparator();
    FMenuLoadTemplate = add(QStringLiteral("Load template"), QStringLiteral("Load template"), [this] {
        const QString path = SelectedTemplatePath();
        if (!path.isEmpty())
            emit templateOpenRequested(path);
    });
    FMenuLoadFrom = add(QStringLiteral("Load template from"),
                        QStringLiteral("Load template from any location"),
                        [this] { emit loadFromRequested(); });
    FMenuEditTemplate = add(QStringLiteral("Edit template"), QStringLiteral("Edit template"),
                            [this] { EditSelectedTemplate(); });
    FMenuDelete = add(QStringLiteral("Delete"), QStringLiteral("Delete template"),
                      [this] { RemoveSelectedNode(); });
}

void TemplsTree::updatePopupMenu(QTreeWidgetItem *node)
{
    // The menu is shared by every node, so all entries are enabled again before this node's
    // entries are turned off.
    for (QAction *action : FPopupMenu->actions())
        action->setEnabled(true);
    const TTemplTreeData *data = NodeData(node);
    if (!data)
        return;
    if (data->NodeType == DIR) {
        FMenuLoadTemplate->setEnabled(false);
        FMenuEditTemplate->setEnabled(false);
        FMenuDelete->setEnabled(false);
        // Every root catalog has Remove disabled here, whatever its name.
        if (isRoot(node))
            FMenuRemove->setEnabled(false);
    } else {
        FMenuAddTemplate->setEnabled(false);
        FMenuAddCatalog->setEnabled(false);
        FMenuRemove->setEnabled(false);
    }
}

void TemplsTree::contextMenuEvent(QContextMenuEvent *event)
{
    QTreeWidgetItem *node = itemAt(event->pos());
    if (!node)
        return;
    // The clicked node becomes current first, because the menu's handlers act on the current node.
    // A click on empty space shows no menu.
    setCurrentItem(node);
    updatePopupMenu(node);
    FPopupMenu->popup(event->globalPos());
}

QTreeWidgetItem *TemplsTree::startDragNode() const
{
    return FStartDragNode.isValid() ? itemFromIndex(FStartDragNode) : nullptr;
}

void TemplsTree::mousePressEvent(QMouseEvent *event)
{
    // Every press forgets the last drag source. A drag starts only from a Ctrl+left press on a
    // node.
    FStartDragNode = QPersistentModelIndex();
    if (event->button() == Qt::LeftButton && (event->modifiers() & Qt::ControlModifier)) {
        if (QTreeWidgetItem *node = itemAt(event->position().toPoint())) {
            FStartDragNode = indexFromItem(node);
            FDragStartPos = event->position().toPoint();
        }
    }
    QTreeWidget::mousePressEvent(event);
}

void TemplsTree::mouseMoveEvent(QMouseEvent *event)
{
    QTreeWidgetItem *dragged = startDragNode();
    // Root catalogs are never dragged. A drag starts once the pointer has moved the system's start
    // distance from the press.
    if (dragged && !isRoot(dragged) && (event->buttons() & Qt::LeftButton)
        && (event->position().toPoint() - FDragStartPos).manhattanLength()
            >= QApplication::startDragDistance()) {
        auto *mime = new QMimeData;
        mime->setData(kNodeMime, QByteArray());
        auto *drag = new QDrag(this);
        drag->setMimeData(mime);
        // exec runs until the drag ends, and this move event is not passed on to the tree.
        drag->exec(Qt::MoveAction);
        return;
    }
    QTreeWidget::mouseMoveEvent(event);
}

void TemplsTree::dragEnterEvent(QDragEnterEvent *event)
{
    // Only this tree's own node drags are accepted; files and other drags from outside are
    // refused.
    if (event->source() == this && event->mimeData()->hasFormat(kNodeMime))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TemplsTree::dragMoveEvent(QDragMoveEvent *event)
{
    // TemplsTreeDragOver decides, for the node under the pointer, whether the dragged node may go
    // there.
    if (event->source() == this && event->mimeData()->hasFormat(kNodeMime)
        && TemplsTreeDragOver(startDragNode(), itemAt(event->position().toPoint())))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TemplsTree::dropEvent(QDropEvent *event)
{
    QTreeWidgetItem *dragged = startDragNode();
    QTreeWidgetItem *target = itemAt(event->position().toPoint());
    // The target is checked again at the drop, since the pointer may have moved since the last
    // move event.
    if (event->source() != this || !TemplsTreeDragOver(dragged, target)) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // The questions of the move are asked once the drag has ended.
    const QPersistentModelIndex from = indexFromItem(dragged), to = indexFromItem(target);
    // The persistent indices follow both nodes until the timer fires. The move runs only if both
    // still exist, and the drag source is cleared either way.
    QTimer::singleShot(0, this, [this, from, to] {
        FStartDragNode = QPersistentModelIndex();
        if (from.isValid() && to.isValid())
            runCommand([&] { TemplsTreeDragDrop(itemFromIndex(from), itemFromIndex(to)); });
    });
}
