#pragma once
// Where the "Open recent" list lives between runs: one string value per entry
// under \SOFTWARE\qmere\Recent, named by its index ("0" the oldest).

#include <QStringList>

class TRegistry;

// Every string value of the key, in the registry's order; empty when the key
// is missing. Values of another type are skipped.
QStringList readRecentFiles(TRegistry &registry);

// Writes `paths` as values "0", "1", ...; values at higher indices stay.
void writeRecentFiles(TRegistry &registry, const QStringList &paths);
