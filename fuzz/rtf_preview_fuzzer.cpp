// Fuzz target for the preview's RTF reader, which reads the user's RTF
// templates as well as the engine's renderings: any bytes give a document
// whose every part can be walked, with tables nested 16 deep at most.

#include "workpage/rtf_preview_reader.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void check(bool ok, int line = __builtin_LINE())
{
    if (!ok) {
        std::fprintf(stderr, "rtf_preview_fuzzer.cpp:%d: expectation not met\n", line);
        abort();
    }
}

// Touches every piece of `body`, which stands in `depth` tables.
qsizetype walk(const PreviewBody &body, int depth)
{
    check(depth <= 16);
    qsizetype characters = 0;
    for (const PreviewBlock &block : body.blocks) {
        for (const PreviewInline &piece : block.paragraph.inlines) {
            characters += piece.text.size();
            if (piece.kind == PreviewInline::Picture)
                check(piece.picture != nullptr);
        }
        if (!block.table)
            continue;
        for (const PreviewRow &row : block.table->rows) {
            for (const PreviewCell &cell : row.cells)
                characters += walk(cell.body, depth + 1);
        }
    }
    return characters;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    if (!bytes.startsWith("{\\rtf"))
        bytes.prepend("{\\rtf1 ");
    const PreviewDocument document = readPreviewRtf(bytes);
    walk(document.body, 0);
    walk(document.header, 0);
    walk(document.footer, 0);
    return 0;
}
