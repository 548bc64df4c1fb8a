#pragma once
// Hands a file to the desktop's default program for its type. Core code calls
// openFileExternally(); the GUI installs a QDesktopServices opener at start-up
// and tests install one that records the paths.

#include <QString>
#include <functional>

using FileOpener = std::function<void(const QString &path)>;

// Opens `path` with the opener in force. The default starts `xdg-open`
// detached and raises a QmError naming the file when it cannot be started.
// Called on another thread, it queues the opening to the application's thread.
void openFileExternally(const QString &path);

// Installs `opener` (an empty function restores the default) and returns the
// previous one (empty when the default was in force).
FileOpener installFileOpener(FileOpener opener);
