/*
 * Gives each template-tree node its look from its own record. The label, tooltip, status text and
 * edit text all come from the stored name; catalogs are drawn bold and blue, and the icon pair is
 * chosen by the node's type. Rename and SetIcons change the record or the icon choice and then
 * call emitDataChanged so the view repaints. data() builds the icon on every request from the two
 * stored kinds rather than keeping a QIcon.
 */
#include "app/ui/templates_tree_node.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QIcon>

namespace {

QIcon themed(const char *name, const char *fallback)
{
    // The theme icon when the desktop theme has one, otherwise the bundled resource file.
    return QIcon::fromTheme(QLatin1String(name), QIcon(QLatin1String(fallback)));
}

QIcon plainIcon(TreeIcon kind)
{
    switch (kind) {
    case TreeIcon::ClosedFolder: return themed("folder", ":/tree-icons/folder.svg");
    case TreeIcon::OpenFolder: return themed("folder-open", ":/tree-icons/folder-open.svg");
    case TreeIcon::Document: return themed("x-office-document", ":/tree-icons/document.svg");
    case TreeIcon::SelectedDocument:
        return themed("document-edit", ":/tree-icons/document-selected.svg");
    }
    // Reached only for a value outside the four enum cases.
    return QIcon();
}

// The view draws a selected node's icon in the Selected mode, so one icon
// carries both pictures of a node.
QIcon nodeIcon(TreeIcon normal, TreeIcon selected)
{
    constexpr QSize kSize(16, 16);
    QIcon icon;
    icon.addPixmap(plainIcon(normal).pixmap(kSize), QIcon::Normal);
    icon.addPixmap(plainIcon(selected).pixmap(kSize), QIcon::Selected);
    return icon;
}

} // namespace

TemplTreeNode::TemplTreeNode(const TTemplTreeData &data)
    : QTreeWidgetItem(Type), FData(data)
{
    // Editable so that the view allows label editing of the node.
    setFlags(flags() | Qt::ItemIsEditable);
    if (data.NodeType == DOC)
        SetIcons(TreeIcon::Document, TreeIcon::SelectedDocument);
    else
        SetIcons(TreeIcon::ClosedFolder, TreeIcon::OpenFolder);
}

void TemplTreeNode::Rename(const QString &name, const QString &fullPath)
{
    FData.NodeName = name;
    FData.NodeFullPath = fullPath;
    emitDataChanged();
}

void TemplTreeNode::SetIcons(TreeIcon normal, TreeIcon selected)
{
    FNormalIcon = normal;
    FSelectedIcon = selected;
    emitDataChanged();
}

QVariant TemplTreeNode::data(int column, int role) const
{
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
    case Qt::ToolTipRole:
    case Qt::StatusTipRole:
    case Qt::AccessibleTextRole:
        // Returning the name for EditRole makes the label editor start with the current name.
        return FData.NodeName;
    case Qt::DecorationRole:
        return nodeIcon(FNormalIcon, FSelectedIcon);
    case Qt::FontRole:
        if (FData.NodeType == DIR) {
            QFont font;
            font.setBold(true);
            return font;
        }
        break;
    case Qt::ForegroundRole:
        if (FData.NodeType == DIR)
            return QBrush(QColor(0x00, 0x46, 0xD5));
        break;
    default:
        break;
    }
    // Other roles, and font and colour for templates, fall back to the base item's stored values.
    return QTreeWidgetItem::data(column, role);
}
