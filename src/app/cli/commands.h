#pragma once
// The commands of quillmere-fill. Each takes the arguments after its name,
// returns the exit status, and raises UsageError or QmError.

#include <QStringList>

int runTags(const QStringList &args);
int runBuild(const QStringList &args);
int runPreview(const QStringList &args);
