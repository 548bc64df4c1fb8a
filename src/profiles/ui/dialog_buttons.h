#pragma once
// The Save and Cancel buttons of the editor's small dialogs, right-aligned in
// a row: Save is the default button and runs `save`; Cancel rejects.

#include <QHBoxLayout>
#include <functional>

class QDialog;

QHBoxLayout *saveCancelButtons(QDialog &dialog, const std::function<void()> &save);
