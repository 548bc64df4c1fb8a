#pragma once
// Character format of one character of a story, as a word processor shows it
// (every inherited level already resolved), and a change to some of it.

#include <QString>
#include <QtGlobal>
#include <optional>

// Colour values are 32 bits with red in the low byte, green in the second and
// blue in the third. The automatic colour reads 0xFF000000.
inline constexpr quint32 kAutoColor = 0xFF000000u;

struct CharFormat {
    QString name;             // typeface name, theme fonts resolved
    int halfPoints = 22;      // size in half points (11 pt)
    bool bold = false;
    bool italic = false;
    bool underline = false;   // any kind of underline
    bool strike = false;
    quint32 color = kAutoColor;
    int highlightIndex = 0;   // highlight colour index 0..16; 0 none

    double points() const { return halfPoints / 2.0; }
    bool operator==(const CharFormat &) const = default;
};

// The properties to set on a stretch; unset members are left as they are.
struct FormatChange {
    std::optional<QString> name;
    std::optional<int> halfPoints;
    std::optional<bool> bold;
    std::optional<bool> italic;
    std::optional<bool> underline;
    std::optional<bool> strike;
    std::optional<quint32> color;
    std::optional<int> highlightIndex;

    bool isEmpty() const
    {
        return !name && !halfPoints && !bold && !italic && !underline && !strike && !color
            && !highlightIndex;
    }
};
