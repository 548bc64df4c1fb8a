#pragma once
// TemplsTree: the template library as a tree. One root per configured
// catalog, below it the sub-catalogs and templates found on disk, listed when
// a node expands and dropped when it collapses. Adding, removing, renaming
// (label editing) and moving (Ctrl-drag) act on the disk at once.

#include "common/name_check.h"

#include <QPersistentModelIndex>
#include <QPoint>
#include <QString>
#include <QTreeWidget>

#include <functional>

class QMenu;
class QAction;

enum TNodeType { DIR = 0, DOC = 1 };

struct TTemplTreeData {
    QString NodeName;      // catalog name of a root; folder or file name otherwise
    QString NodeFullPath;  // the folder or file, without a trailing "/"
    TNodeType NodeType = DIR;
};

// Which of the library commands fit the current selection.
struct TTemplTreeCommands {
    bool addTemplate = false;
    bool addCatalog = false;
    bool remove = false;
    bool loadTemplate = false;
    bool loadFrom = true;
    bool editTemplate = false;
};

class TemplsTree final : public QTreeWidget {
    Q_OBJECT
public:
    explicit TemplsTree(QWidget *parent = nullptr);

    // Rebuilds the roots from the configured catalogs and expands the first.
    void FillTemplateTree();
    // Lists the folder of `node` as its children.
    void FillCatalogNode(QTreeWidgetItem *node);

    // Copies a template chosen in an open dialog into the selected catalog.
    void AddTemplate();
    // Adds a sub-catalog "newtemplates" to the selected catalog.
    void AddCatalogFolder();
    // Removes the selected template or catalog, after asking.
    void RemoveSelectedNode();
    // Hands the selected template to the desktop's program for its type.
    void EditSelectedTemplate();

    // The record of `node`; nullptr for none.
    static TTemplTreeData *NodeData(QTreeWidgetItem *node);
    // The selected node's record; nullptr when nothing is selected.
    TTemplTreeData *SelectedData() const;
    // The selected template's path; empty when no template is selected.
    QString SelectedTemplatePath() const;

    TTemplTreeCommands Commands() const;
    // The node of a model index of this tree.
    QTreeWidgetItem *nodeAt(const QModelIndex &index) const;

    // The handlers behind label editing and dropping, reachable for callers
    // that carry out the same steps without the mouse.
    void TemplsTreeEdited(QTreeWidgetItem *node, const QString &newName);
    bool TemplsTreeDragOver(QTreeWidgetItem *dragged, QTreeWidgetItem *target) const;
    void TemplsTreeDragDrop(QTreeWidgetItem *dragged, QTreeWidgetItem *target);

    // The pop-up menu's items, in menu order, for the window to inspect.
    QMenu *PopupMenu() const { return FPopupMenu; }

    // Chooses the file AddTemplate copies; the default shows an open dialog.
    // Returns an empty string for Cancel.
    using FileChooser = std::function<QString(QWidget *parent)>;
    void SetFileChooser(FileChooser chooser) { FChooseFile = std::move(chooser); }

signals:
    // Double click or "Load template" on a template.
    void templateOpenRequested(const QString &path);
    // "Load template from" in the pop-up menu.
    void loadFromRequested();
    // The selection changed; Commands() tells what is possible now.
    void commandsChanged();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    QTreeWidgetItem *addNode(QTreeWidgetItem *parent, const TTemplTreeData &data);
    void setHasChildren(QTreeWidgetItem *node, bool hasChildren);
    void TemplsTreeExpanding(QTreeWidgetItem *node);
    void TemplsTreeCollapsed(QTreeWidgetItem *node);
    void TemplsTreeChange();
    void updatePopupMenu(QTreeWidgetItem *node);
    void createPopupMenu();
    void refreshCatalog(QTreeWidgetItem *node);
    void removeNodesFor(QTreeWidgetItem *parent, const QString &path, QTreeWidgetItem *keep);
    bool relocate(QTreeWidgetItem *node, const QString &target, TNameCheckResult result,
                  const QString &failure, QTreeWidgetItem *targetParent);
    bool isRoot(QTreeWidgetItem *node) const { return node && !node->parent(); }

    QTreeWidgetItem *startDragNode() const;

    QPersistentModelIndex FStartDragNode;
    QPoint FDragStartPos;
    QMenu *FPopupMenu = nullptr;
    QAction *FMenuAddTemplate = nullptr;
    QAction *FMenuAddCatalog = nullptr;
    QAction *FMenuRemove = nullptr;
    QAction *FMenuLoadTemplate = nullptr;
    QAction *FMenuLoadFrom = nullptr;
    QAction *FMenuEditTemplate = nullptr;
    QAction *FMenuDelete = nullptr;
    FileChooser FChooseFile;
};
