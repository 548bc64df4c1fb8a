#pragma once
// Renders the main story of a .docx document as an RTF file: paragraphs with
// their alignment, character formats, tables, breaks and inline pictures.

#include <QString>
#include <pugixml.hpp>

class DocxPackage;
class DocxStyles;

// Writes the RTF rendering of `body` (w:body) to `path` through a temporary
// file; throws QmError when the file cannot be written.
void writeDocxAsRtf(pugi::xml_node body, const DocxStyles &styles, const DocxPackage &package,
                    const QString &path);
