/*
 * captionLabel makes a bold label owned by parent, links it to buddy, and gives both the caption
 * as their accessible name.
 */
#include "profiles/ui/profile_forms_look.h"

#include <QLabel>

QString profileFormsStyleSheet()
{
    return QStringLiteral("QLabel { color: #3B5A82; }"
                          " QLineEdit, QPlainTextEdit { background: #EAF2FB; }");
}

QLabel *captionLabel(const QString &caption, QWidget *buddy, QWidget *parent)
{
    auto *label = new QLabel(caption, parent);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    label->setBuddy(buddy);
    label->setAccessibleName(caption);
    // buddy is dereferenced without a check, so it must not be null.
    buddy->setAccessibleName(caption);
    return label;
}
