#pragma once
// Names for the temporary files and folders the program makes while it
// writes, so that a later run can tell them apart from the user's files and
// remove those whose process ended before it could clean up (killed, or a
// crash): ".quillmere-<host>-<pid>-<random><suffix>".

#include <QString>

// A template for QTemporaryFile or QTemporaryDir that makes such a name in
// `folder`. The first call for a folder removes what dead processes of this
// machine left there.
QString temporaryNameTemplate(const QString &folder, const QString &suffix = QString());

// Removes from `folder` the temporary files and folders of processes of this
// machine that are no longer running; those of running processes, of other
// machines sharing the folder and of other users are left alone.
void removeStaleTemporaries(const QString &folder);
