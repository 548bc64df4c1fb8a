#pragma once
// The word processor's highlight colour table: 17 colours indexed 0..16
// (0 means no highlight), with conversions both ways. Colours are 32-bit
// values with red in the low byte.

#include <QtGlobal>

// The table entry for `index`, white (0xFFFFFF) for an index outside 0..16.
quint32 ColorIndexToColor(int index);

// The first index whose entry equals `color` exactly, 0 when none does
// (so white gives 0, and the no-colour value 0x1FFFFFFF gives 0).
int ColorToColorIndex(quint32 color);
