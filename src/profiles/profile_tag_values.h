#pragma once
// A profile's tag/value pairs for filling a template from the command line.

#include <QList>
#include <QPair>
#include <QString>

// The pairs GetAutoFillTags gives for the profile named `profileNameOrId`
// (a profile id, else a name: exact, then ignoring letter case) in the
// database at `dbPath`, which is made with the sample profile when missing.
// Throws TPMException naming the profile when there is none such, and
// ESQLiteError when the database cannot be read.
QList<QPair<QString, QString>> profileTagValues(const QString &dbPath, const QString &profileNameOrId);
