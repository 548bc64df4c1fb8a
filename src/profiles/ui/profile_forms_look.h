#pragma once
// The look the profile editor's windows share: blue-grey caption labels in
// bold above pale blue edit boxes.

#include <QString>

class QLabel;
class QWidget;

// The style sheet of the editor's windows.
QString profileFormsStyleSheet();

// A bold caption label for `buddy`, which takes the caption as its accessible name.
QLabel *captionLabel(const QString &caption, QWidget *buddy, QWidget *parent);
