// Fuzz target for the preview's RTF reader: any bytes read without fault,
// and tables nest no deeper than the reader keeps, in the main text and in
// the first page's header and footer alike.

#include "workpage/rtf_preview_reader.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {

void check(bool ok, int line = __builtin_LINE())
{
    if (!ok) {
        std::fprintf(stderr, "preview_reader_fuzzer.cpp:%d: expectation not met\n", line);
        abort();
    }
}

// The deepest table nesting in `body`, walked without recursion.
int depthOf(const PreviewBody &body)
{
    int deepest = 0;
    std::vector<std::pair<const PreviewBody *, int>> open{{&body, 0}};
    while (!open.empty()) {
        const auto [b, depth] = open.back();
        open.pop_back();
        deepest = std::max(deepest, depth);
        for (const PreviewBlock &block : b->blocks) {
            if (!block.table)
                continue;
            check(!block.table->rows.empty());
            for (const PreviewRow &row : block.table->rows)
                for (const PreviewCell &cell : row.cells)
                    open.push_back({&cell.body, depth + 1});
        }
    }
    return deepest;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const PreviewDocument doc = readPreviewRtf(bytes);
    for (const PreviewBody *body : {&doc.body, &doc.header, &doc.footer})
        check(depthOf(*body) <= 16);
    check(doc.page.headerDistance >= 0 && doc.page.footerDistance >= 0);
    return 0;
}
