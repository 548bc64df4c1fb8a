/*
 * Sets the palette's Base role, which is the colour edits and item views paint their contents on.
 */
#include "settings/ui/options_style.h"

#include <QPalette>
#include <QWidget>

void setEditBackground(QWidget *widget)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Base, QColor(0xEA, 0xF2, 0xFB));
    widget->setPalette(palette);
}
