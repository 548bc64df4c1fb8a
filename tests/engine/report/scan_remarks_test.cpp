// What discovery reports beyond the tags: where pairing stopped early (so the
// tags after a stray right bracket are not silently lost) and the pairs it
// doubts, each with its story, position and the text around it.

#include "report_files.h"
#include "support/temp_settings.h"

#include "engine/labels/labels_list.h"
#include "engine/word_report.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct RemarkCase {
    const char *what;
    QString text;
    QStringList messages;
};

TEST(ScanRemarks, StopsAndDoubtfulPairsAreReportedWithTheirContext)
{
    TempSettings settings;
    QTemporaryDir dir;
    const QString longText = QStringLiteral("A long first paragraph of the letter, ");
    // A pair longer than a remark quotes: its start, and the context around that.
    const QString longPair = QStringLiteral("{{") + QString(300, u'x') + QStringLiteral(" {{B}}");
    const QString longPairStart = longPair.left(kRemarkQuoteLength);
    const RemarkCase cases[] = {
        {"well-formed tags", QStringLiteral("{{A}} and {{B}}"), {}},
        {"a stray right bracket first", QStringLiteral("}} {{A}}"),
         {QStringLiteral("Main text, position 1: the search for tags stopped at \"}}\", which has no "
                         "left bracket before it; tags after it are not listed (in \"}} {{A}} \").")}},
        {"a stray right bracket between tags", longText + QStringLiteral("{{A}} x }} {{B}} {{C}}"),
         {QStringLiteral("Main text, position 47: the search for tags stopped at \"}}\", which has no "
                         "left bracket before it; tags after it are not listed (in \"... of the letter, "
                         "{{A}} x }} {{B}} {{C}} \").")}},
        {"a pair holding a left bracket", QStringLiteral("{{A {{B}}"),
         {QStringLiteral("Main text, position 1: the tag \"{{A {{B}}\" holds another left bracket "
                         "(in \"{{A {{B}} \").")}},
        {"a pair too long to quote whole", longPair,
         {QStringLiteral("Main text, position 1: the tag \"%1...\" holds another left bracket "
                         "(in \"%2...\").")
              .arg(longPairStart, longPair.left(kRemarkQuoteLength + 24))}},
        {"a pair over two paragraphs", QStringLiteral("x {{A\rB}} y"),
         {QStringLiteral("Main text, position 3: the tag \"{{A B}}\" spans more than one paragraph "
                         "(in \"x {{A B}} y \").")}},
    };
    for (const RemarkCase &c : cases) {
        SCOPED_TRACE(c.what);
        TWordReport report;
        report.Open(writeRtfTemplate(dir.filePath(QStringLiteral("t.rtf")), c.text), false);
        TLabelsList labels;
        report.FindLabels(labels);
        QStringList messages;
        for (const ScanRemark &remark : report.ScanRemarksFound())
            messages << remark.Message();
        EXPECT_EQ(messages, c.messages);
    }
}

} // namespace
