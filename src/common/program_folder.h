#pragma once
// The program's folder: where the database, the default catalog and the help
// live. Every default that names the program's folder goes through here.

#include <QString>

// The running executable's folder when it is writable (a build tree, a
// portable copy); otherwise $XDG_DATA_HOME/quillmere/ (~/.local/share/quillmere/
// when unset), created when missing. Always ends with "/".
QString programFolder();
