#pragma once
// Writing character properties into w:rPr elements, keeping every other
// property and the child order the WordprocessingML schema requires.

#include "engine/word/char_format.h"

#include <QString>
#include <pugixml.hpp>
#include <vector>

namespace docx {

// The w:rPr of a run, created as its first child when missing.
pugi::xml_node runProperties(pugi::xml_node run);
// The w:rPr of a paragraph's mark (in w:pPr), created in place when missing.
pugi::xml_node markProperties(pugi::xml_node paragraph);

// The font slots of w:rFonts: Latin (ascii and hAnsi), East Asian and
// complex script.
enum class FontSlot { Latin, EastAsian, ComplexScript };

// Writes `name` into the given slots of the run's fonts, dropping their
// theme fonts; the other slots stay as they are.
void setFontSlots(pugi::xml_node rPr, const QString &name, const std::vector<FontSlot> &fontSlots);

// The slots a font set on `text` in a run with these properties goes into:
// always the Latin one; the East Asian one for CJK ideographs, kana, hangul
// and their punctuation (and for anything beyond ASCII when w:hint says
// eastAsia); the complex-script one for right-to-left and South or
// South-East Asian scripts, and for all text of a run hinted or marked as
// complex script (w:hint="cs", w:cs, w:rtl).
std::vector<FontSlot> fontSlotsFor(pugi::xml_node rPr, const QString &text);

// Sets the properties `change` holds directly in `rPr`; a font name goes
// into the Latin slots only. A highlight of 0
// removes the direct highlight and, where the styles give one
// (`inheritedHighlight` > 0), writes "none". A colour above 0xFFFFFF is the
// automatic colour; a size below one half point is ignored.
void applyChange(pugi::xml_node rPr, const FormatChange &change, int inheritedHighlight);

// Drops the revision marks a copy of run properties must not carry
// (w:ins, w:del, w:moveFrom, w:moveTo of a paragraph mark, w:rPrChange).
void stripRevisionMarks(pugi::xml_node rPr);

} // namespace docx
