/*
 * Holds the word processor's 17 highlight colours and converts between an index and a packed
 * colour, by table lookup one way and by linear search the other.
 */
#include "common/color_table.h"

#include <array>

namespace {

constexpr quint32 rgb(quint32 r, quint32 g, quint32 b)
{
    // Red lands in the low byte, so rgb(0, 0, 128) packs to 0x800000 and rgb(255, 0, 0) to
    // 0x0000FF.
    return r | (g << 8) | (b << 16);
}

constexpr std::array<quint32, 17> kHighlightColors = {
    rgb(255, 255, 255), rgb(0, 0, 0),       rgb(0, 0, 255),     rgb(0, 255, 255),
    rgb(0, 255, 0),     rgb(255, 0, 255),   rgb(255, 0, 0),     rgb(255, 255, 0),
    rgb(255, 255, 255), rgb(0, 0, 128),     rgb(0, 128, 128),   rgb(0, 128, 0),
    rgb(128, 0, 128),   rgb(128, 0, 0),     rgb(128, 128, 0),   rgb(128, 128, 128),
    rgb(192, 192, 192),
};

} // namespace

quint32 ColorIndexToColor(int index)
{
    if (index < 0 || index >= int(kHighlightColors.size()))
        return rgb(255, 255, 255);
    return kHighlightColors[index];
}

int ColorToColorIndex(quint32 color)
{
    // White sits at both index 0 and index 8, so the search finds white at 0 and never returns 8.
    for (int i = 0; i < int(kHighlightColors.size()); ++i) {
        if (kHighlightColors[i] == color)
            return i;
    }
    return 0;
}
