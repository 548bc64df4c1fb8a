#include "engine/word/text_scripts.h"

#include <QList>
#include <QString>
#include <iterator>

namespace {

struct CodeRange {
    char32_t first;
    char32_t last;
};

// Hangul jamo, CJK radicals to Yi, hangul syllables, compatibility
// ideographs and forms, full-width forms, kana supplements and the
// supplementary ideograph planes.
constexpr CodeRange kEastAsian[] = {
    {0x1100, 0x11FF},   {0x2E80, 0x2FFF},   {0x3000, 0x9FFF},   {0xA000, 0xA4CF},
    {0xA960, 0xA97F},   {0xAC00, 0xD7FF},   {0xF900, 0xFAFF},   {0xFE30, 0xFE4F},
    {0xFF00, 0xFFEF},   {0x1B000, 0x1B16F}, {0x1F200, 0x1F2FF}, {0x20000, 0x3FFFF},
};

// Hebrew to Arabic extended, the Indic scripts to Sinhala, Thai, Lao,
// Tibetan, Myanmar, Khmer and the Hebrew and Arabic presentation forms.
constexpr CodeRange kComplexScript[] = {
    {0x0590, 0x08FF}, {0x0900, 0x0DFF}, {0x0E00, 0x0FFF}, {0x1000, 0x109F},
    {0x1780, 0x17FF}, {0xFB1D, 0xFDFF}, {0xFE70, 0xFEFF},
};

template <size_t N>
bool inRanges(char32_t c, const CodeRange (&ranges)[N])
{
    for (const CodeRange &r : ranges) {
        if (c >= r.first && c <= r.last)
            return true;
    }
    return false;
}

} // namespace

TextScripts textScripts(QStringView text)
{
    TextScripts s;
    for (const char32_t c : text.toUcs4()) {
        s.eastAsian = s.eastAsian || inRanges(c, kEastAsian);
        s.complexScript = s.complexScript || inRanges(c, kComplexScript);
    }
    return s;
}
