#pragma once
// One node of the template tree: a QTreeWidgetItem that owns its record and
// shows it (label, hint, catalog look, icons).

#include "app/ui/templates_tree.h"

#include <QTreeWidgetItem>

enum class TreeIcon { ClosedFolder, OpenFolder, Document, SelectedDocument };

class TemplTreeNode final : public QTreeWidgetItem {
public:
    static constexpr int Type = QTreeWidgetItem::UserType + 1;

    explicit TemplTreeNode(const TTemplTreeData &data);

    const TTemplTreeData &Data() const { return FData; }
    TTemplTreeData &Data() { return FData; }
    // Gives the node a new name and path and shows the name.
    void Rename(const QString &name, const QString &fullPath);
    // The icons shown normally and while the node is selected.
    void SetIcons(TreeIcon normal, TreeIcon selected);

    QVariant data(int column, int role) const override;

private:
    TTemplTreeData FData;
    TreeIcon FNormalIcon = TreeIcon::ClosedFolder;
    TreeIcon FSelectedIcon = TreeIcon::ClosedFolder;
};
