#pragma once
// The look the settings dialogs share.

class QWidget;

// The light blue background of the dialogs' edits and lists.
void setEditBackground(QWidget *widget);
