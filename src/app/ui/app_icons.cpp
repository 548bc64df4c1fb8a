/*
 * Returns the desktop theme's icon of that name, otherwise the program's bundled SVG drawing.
 */
#include "app/ui/app_icons.h"

QIcon appIcon(const char *themeName, const char *fallback)
{
    const QIcon own(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(fallback)));
    return QIcon::fromTheme(QLatin1String(themeName), own);
}
