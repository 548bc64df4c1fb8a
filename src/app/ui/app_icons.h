#pragma once
// The program's icons: the desktop theme's icon of a standard name, or the
// program's own drawing of it when the theme has none.

#include <QIcon>

// `themeName` is a freedesktop icon name; `fallback` the base name of one of
// the program's own SVG drawings (":/icons/<fallback>.svg").
QIcon appIcon(const char *themeName, const char *fallback);
