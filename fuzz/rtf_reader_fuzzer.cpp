// Fuzz target for the RTF reader and writer: any bytes read soundly, an
// unedited document writes back the same bytes, and an edited one reads
// back as the edited story.

#include "common/qm_error.h"
#include "engine/word/rtf/rtf_document.h"

#include <cstdint>
#include <cstdlib>

namespace {

void check(bool ok)
{
    if (!ok)
        abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    if (!RtfDocument::looksLikeRtf(bytes))
        bytes.prepend("{\\rtf1 ");
    RtfDocument doc(bytes, QStringLiteral("fuzz.rtf"));
    const QString text = doc.text();
    check(text.size() == doc.length() && text.endsWith(u'\r'));
    check(doc.toRtf() == bytes);
    for (int pos : {0, doc.length() / 2, doc.length() - 1})
        doc.formatAt(pos);

    // Edit as a fill does: a stretch from the text, a new format, a value.
    const int len = doc.length();
    const int start = int(size % size_t(len));
    const int end = qMin(len, start + int(size % 7));
    const QString needle = text.mid(start, end - start);
    // A stretch over a cell end, a section end, a paragraph mark next to a
    // table or a shape may be refused, so only plain text of one paragraph
    // must always be found.
    const bool plainText = !needle.contains(QChar(7)) && !needle.contains(u'\r')
                           && !needle.contains(QChar(12)) && !needle.contains(QChar(1));
    if (!needle.isEmpty() && plainText)
        check(doc.find(needle, 0, len) >= 0);
    FormatChange change;
    change.name = QStringLiteral("Fuzz Font");
    change.bold = true;
    change.color = 0x123456;
    change.highlightIndex = 5;
    doc.setFormat(start, end, change);
    doc.replace(start, end, QStringLiteral("v\u0416{\\}\r\n\t"));
    // \bin data running past the end of the file swallows whatever follows.
    if (!bytes.contains("\\bin")) {
        const RtfDocument again(doc.toRtf(), QStringLiteral("again.rtf"));
        check(again.text() == doc.text());
    }
    return 0;
}
