// Fuzz target for the RTF reader and writer: any bytes read soundly, an
// unedited document writes back the same bytes, and an edited one reads
// back as the edited stories.

#include "common/qm_error.h"
#include "engine/word/rtf/rtf_document.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <vector>

namespace {

// Stops on a broken expectation, saying which.
void check(bool ok, int line = __builtin_LINE())
{
    if (!ok) {
        std::fprintf(stderr, "rtf_reader_fuzzer.cpp:%d: expectation not met\n", line);
        abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    if (!RtfDocument::looksLikeRtf(bytes))
        bytes.prepend("{\\rtf1 ");
    RtfDocument doc(bytes, QStringLiteral("fuzz.rtf"));
    for (int i = 0; i < doc.storyCount(); ++i) {
        const StoryText &story = doc.story(i);
        check(story.text().size() == story.length() && story.text().endsWith(u'\r'));
        for (int pos : {0, story.length() / 2, story.length() - 1})
            story.formatAt(pos);
    }
    check(doc.toRtf() == bytes);

    // Edit as a fill does, in the main story and in one other: a stretch
    // from the text, a new format, a value.
    std::vector<int> edited{0};
    if (doc.storyCount() > 1)
        edited.push_back(1 + int(size % size_t(doc.storyCount() - 1)));
    for (int i : edited) {
        StoryText &story = doc.story(i);
        const QString text = story.text();
        const int len = story.length();
        const int start = int(size % size_t(len));
        const int end = qMin(len, start + int(size % 7));
        const QString needle = text.mid(start, end - start);
        // A stretch over a cell end, a section end, a paragraph mark next to a
        // table or a shape may be refused, so only plain text of one paragraph
        // must always be found.
        const bool plainText = !needle.contains(QChar(7)) && !needle.contains(u'\r')
                               && !needle.contains(QChar(12)) && !needle.contains(QChar(1));
        if (!needle.isEmpty() && plainText)
            check(story.find(needle, 0, len) >= 0);
        FormatChange change;
        change.name = QStringLiteral("Fuzz Font");
        change.bold = true;
        change.color = 0x123456;
        change.highlightIndex = 5;
        story.setFormat(start, end, change);
        // Values of Latin, East Asian and complex-script text take different
        // font words.
        static const QString values[] = {
            QStringLiteral("v\u0416{\\}\r\n\t"),
            QStringLiteral("v\u65E5\u672C{\\}\r\n\t"),
            QStringLiteral("\u0639\u0631\u0628\u65E5\r\t"),
        };
        story.replace(start, end, values[size % std::size(values)]);
    }
    // \bin data running past the end of the file swallows whatever follows.
    if (!bytes.contains("\\bin")) {
        RtfDocument again(doc.toRtf(), QStringLiteral("again.rtf"));
        // A header, note or text box cut short at the end of the file is no
        // story until the braces written before added text close it: then it
        // is a story of its own or the last part of one.
        check(again.text() == doc.text() && again.storyCount() >= doc.storyCount());
        if (again.storyCount() == doc.storyCount()) {
            for (int i = 1; i < doc.storyCount(); ++i)
                check(again.storyKind(i) == doc.storyKind(i)
                      && again.story(i).text().startsWith(doc.story(i).text()));
        }
    }
    return 0;
}
