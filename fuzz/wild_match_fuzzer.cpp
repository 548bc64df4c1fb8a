// Fuzz target for the wildcard matcher: the input is a mask and a text split
// at the first zero byte, matched in both case modes and on sub-ranges.
// Every mask must finish in time bounded by mask length times text length.

#include "profiles/wild_match.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Longer inputs only repeat what these show, at quadratic cost.
    if (size > 2048)
        return 0;
    const char *chars = reinterpret_cast<const char *>(data);
    const void *zero = std::memchr(data, 0, size);
    const size_t maskSize = zero ? size_t(static_cast<const uint8_t *>(zero) - data) : size;
    const QString mask = QString::fromUtf8(chars, qsizetype(maskSize));
    const QString text = maskSize < size
        ? QString::fromUtf8(chars + maskSize + 1, qsizetype(size - maskSize - 1))
        : QString();

    const bool exact = WildMatch(mask, text, true);
    (void)WildMatch(mask, text, false);
    // A mask of plain characters matches exactly itself.
    static const QString special = QStringLiteral("*+?[`");
    if (std::none_of(mask.begin(), mask.end(), [](QChar c) { return special.contains(c); })
        && exact != (mask == text))
        __builtin_trap();
    const int half = int(mask.size() / 2);
    (void)WildMatchAt(mask, half, -1, text, int(text.size() / 3), int(text.size()) - 1);
    return 0;
}
