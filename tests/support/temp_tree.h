#pragma once
// Small folder trees for file tests: files and folders made under a root by
// relative path, and a listing of everything below a folder to compare
// before and after an operation.

#include <map>
#include <string>
#include <QString>
#include <QStringList>

// Creates `root`/`relativePath` with `content`, making the folders on the way.
void makeFile(const QString &root, const QString &relativePath, const QByteArray &content = "x");
// Creates the folder `root`/`relativePath` (and its parents).
void makeFolder(const QString &root, const QString &relativePath);
// Reads a file whole; a null QByteArray when it cannot be read.
QByteArray readFile(const QString &path);
// Clears or restores the owner's write permission of a file.
void setWritable(const QString &path, bool writable);

// Every entry below `root` (relative path -> size and modification time for
// files, "dir" for folders, the target for links; plain strings so that a
// failing comparison prints them), leaving out the relative
// folders in `skip` and everything in them.
using TreeSnapshot = std::map<std::string, std::string>;
TreeSnapshot snapshotTree(const QString &root, const QStringList &skip = {});
