#include "app/ui/recent_store.h"

#include "settings/registry.h"

#include <stdexcept>

namespace {

const QString kRecentKey = QStringLiteral("\\SOFTWARE\\qmere\\Recent");

} // namespace

QStringList readRecentFiles(TRegistry &registry)
{
    QStringList paths;
    if (!registry.OpenKey(kRecentKey, false))
        return paths;
    for (const QString &name : registry.GetValueNames()) {
        try {
            if (registry.ValueExists(name))
                paths.append(registry.ReadString(name));
        } catch (const std::exception &) {
            // Only this program writes the key, and only strings; anything
            // else was put there by hand and is not a path.
        }
    }
    return paths;
}

void writeRecentFiles(TRegistry &registry, const QStringList &paths)
{
    registry.OpenKey(kRecentKey, true);
    for (qsizetype i = 0; i < paths.size(); ++i)
        registry.WriteString(QString::number(i), paths[i]);
}
