#pragma once
// The desktop's trash, as file managers share it (the freedesktop.org trash):
// a removed file or folder is moved into it with a note of where it came from,
// so the user can restore it.

#include <QString>

// Moves `path` (a file, a folder with its content, or a link itself) into the
// trash of its file system: the user's own trash ($XDG_DATA_HOME/Trash) when
// the entry lies on the same file system, otherwise the trash at the top of
// the entry's file system. Returns false, with nothing changed, when no trash
// can take the entry.
bool MoveToTrash(const QString &path);

// True when a trash can take `path` (it also sets that trash up when missing).
bool TrashAvailableFor(const QString &path);
