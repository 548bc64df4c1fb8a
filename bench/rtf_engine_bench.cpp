// Cost of the RTF engine on generated documents of about 3, 100 and 1,000
// pages (3,000 characters a page) holding 10 to 10,000 tag occurrences:
// opening and reading the text, and the whole fill (open, each replacement
// found again from the start of the document, given a format and replaced,
// then the bytes written).

#include "generated_template.h"

#include "engine/word/rtf/rtf_document.h"

#include <benchmark/benchmark.h>
#include <map>

namespace {

constexpr int kCharsPerPage = 3000;
constexpr int kDistinctTags = 100;

const char kWords[] = "the parties agree that the terms of this agreement shall apply to every "
                      "delivery made under it and to each invoice issued by the supplier ";

QByteArray rtfTag(int i)
{
    return "\\{\\{Field" + QByteArray::number(i % kDistinctTags) + "\\}\\}";
}

// An RTF document of `pages` pages with `tags` occurrences spread evenly;
// every fifth tag is split over two groups of different formats, and runs
// alternate plain and bold, with some Cyrillic as \'hh and \u escapes.
const QByteArray &document(int pages, int tags)
{
    static std::map<std::pair<int, int>, QByteArray> cache;
    QByteArray &rtf = cache[{pages, tags}];
    if (!rtf.isEmpty())
        return rtf;
    rtf = "{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset204 Arial;}}"
          "{\\colortbl;\\red255\\green0\\blue0;}\n";
    const int paragraphs = pages * kCharsPerPage / 600;
    int placed = 0;
    for (int p = 0; p < paragraphs; ++p) {
        rtf += "\\pard\\plain\\f0\\fs24 ";
        const int due = int(qint64(tags) * (p + 1) / paragraphs);
        for (int r = 0; r < 4; ++r) {
            rtf += r % 2 ? "{\\b " : "{";
            rtf += QByteArray(kWords).left(140 + (p * 7 + r * 13) % 10);
            rtf += r == 1 ? "\\'e4\\'ee\\'e3\\'ee\\'e2\\'ee\\'f0 " : "\\u1076?\\u1086?\\u1084 ";
            rtf += QByteArray::number(p * 4 + r);
            if (r == 3) {
                while (placed < due) {
                    const QByteArray tag = rtfTag(placed);
                    if (placed % 5 == 0)
                        rtf += " " + tag.left(8) + "}{\\i " + tag.mid(8);
                    else
                        rtf += " " + tag;
                    ++placed;
                }
            }
            rtf += "}";
        }
        rtf += "\\par\n";
    }
    rtf += "}";
    return rtf;
}

void OpenAndText(benchmark::State &state)
{
    const QByteArray &rtf = document(int(state.range(0)), int(state.range(1)));
    for (auto _ : state) {
        RtfDocument doc(rtf, QStringLiteral("bench.rtf"));
        benchmark::DoNotOptimize(doc.text());
    }
    state.SetBytesProcessed(state.iterations() * rtf.size());
}

// Open, the unmerged fill loop (one row per occurrence, each found from the
// start), and the written result.
void OpenFillSave(benchmark::State &state)
{
    const int tags = int(state.range(1));
    const QByteArray &rtf = document(int(state.range(0)), tags);
    const FormatChange format = bench::tagFormat();
    for (auto _ : state) {
        RtfDocument doc(rtf, QStringLiteral("bench.rtf"));
        for (int i = 0; i < tags; ++i) {
            const QString tag = bench::benchTagName(i);
            const int at = doc.find(tag, 0, doc.length());
            if (at < 0) {
                state.SkipWithError("tag not found");
                break;
            }
            doc.setFormat(at, at + int(tag.size()), format);
            doc.replace(at, at + int(tag.size()), QStringLiteral("\u0417\u043D\u0430\u0447\u0435\u043D\u0438\u0435 %1").arg(i));
        }
        benchmark::DoNotOptimize(doc.toRtf());
    }
    state.counters["occurrences"] = tags;
}

BENCHMARK(OpenAndText)->Apply(bench::engineSizes);
BENCHMARK(OpenFillSave)->Apply(bench::engineSizes);

} // namespace

BENCHMARK_MAIN();
