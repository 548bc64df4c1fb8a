// RTF written by other programs: the committed LibreOffice and pandoc
// fixtures, and the Word-made corpus beside the project.

#include "engine/word/rtf/rtf_document.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Both folders sit under the source root; the corpus lies outside the project and may be absent,
// which is why the corpus tests skip rather than fail.
const QString kFixtures = QStringLiteral(QM_SOURCE_ROOT "/tests/fixtures/rtf/");
const QString kCorpus = QStringLiteral(QM_SOURCE_ROOT "/../shared/corpus/rtf/");

// Returns the whole file, or an empty array when it cannot be opened, so a missing output shows up
// as an empty-text assertion instead of an exception.
QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The bracketed stretches of `text`, paired in order as discovery pairs them.
QStringList tagsOf(const QString &text)
{
    // Pairs the n-th "{{" with the n-th "}}" and stops once either runs out or a start no longer
    // lies before its end. For "a {{X}} b {{Y}}": s=2, e=5 gives "{{X}}", then s=10, e=13 gives
    // "{{Y}}".
    QStringList tags;
    qsizetype s = text.indexOf(u"{{"_qs);
    qsizetype e = text.indexOf(u"}}"_qs);
    while (s >= 0 && e >= 0 && s < e) {
        tags << text.mid(s, e + 2 - s);
        s = text.indexOf(u"{{"_qs, s + 1);
        e = text.indexOf(u"}}"_qs, e + 1);
    }
    return tags;
}

// Copies every field of the run's format into a change, so setFormat with it reapplies the format
// the tag already has rather than altering it.
FormatChange everything(const CharFormat &f)
{
    FormatChange c;
    c.name = f.name;
    c.halfPoints = f.halfPoints;
    c.bold = f.bold;
    c.italic = f.italic;
    c.underline = f.underline;
    c.strike = f.strike;
    c.color = f.color;
    c.highlightIndex = f.highlightIndex;
    return c;
}

// Fills every tag the way the build does: the tag's own format set again,
// then the value. Returns the values used.
QStringList fillAll(RtfDocument &doc)
{
    QStringList values;
    // Each tag is searched from 0, so a repeated tag fills its first remaining occurrence, since
    // those already replaced no longer match.
    const QStringList tags = tagsOf(doc.text());
    for (int i = 0; i < tags.size(); ++i) {
        const int at = doc.find(tags[i], 0, doc.length());
        // A stretch that find cannot locate gets no value, so the returned list can be shorter
        // than the tag list.
        if (at < 0)
            continue;
        // The value carries non-ASCII letters so the writer must encode them, single braces so no
        // filled text reads as a new tag, and the index so every value is distinct for the later
        // text search.
        const QString value = u"\u0417\u043D\u0430\u0447\u0435\u043D\u0438\u0435 \u00E9 {%1}"_qs.arg(i);
        // The format is set over the tag before its text is replaced, the same order the build
        // uses.
        doc.setFormat(at, at + int(tags[i].size()), everything(doc.formatAt(at)));
        doc.replace(at, at + int(tags[i].size()), value);
        values << value;
    }
    return values;
}

// Re-reads the written RTF and requires the same text and an equal CharFormat at each position;
// ASSERT stops at the first differing position.
void expectRoundTrip(const RtfDocument &doc)
{
    RtfDocument again(doc.toRtf(), u"again.rtf"_qs);
    ASSERT_EQ(again.text(), doc.text());
    for (int i = 0; i < doc.length(); ++i)
        ASSERT_EQ(again.formatAt(i), doc.formatAt(i)) << "at " << i;
}

// A fixture file and the tags tagsOf must find in it, in order.
struct Expected {
    const char *file;
    QStringList tags;
};

TEST(RtfFiles, OtherProgramsFilesListTheirTagsWithTheirFormats)
{
    // "{{Multi\vline}}" expects the line break inside that tag to read as \v, the character the
    // reader gives \line.
    const Expected files[] = {
        {"libreoffice-western.rtf",
         {u"{{Name}}"_qs, u"{{Company}}"_qs, u"{{City}}"_qs, u"{{Lit}}"_qs, u"{{A}}"_qs, u"{{B}}"_qs,
          u"{{Multi\vline}}"_qs}},
        {"libreoffice-cyrillic.rtf",
         {u"{{\u0418\u043C\u044F}}"_qs, u"{{\u0413\u043E\u0440\u043E\u0434}}"_qs,
          u"{{\u0414\u0430\u0442\u0430}}"_qs}},
        {"pandoc.rtf",
         {u"{{Name}}"_qs, u"{{\u0418\u043C\u044F}}"_qs, u"{{Code}}"_qs, u"{{Struck}}"_qs,
          u"{{A}}"_qs, u"{{B}}"_qs}},
    };
    for (const Expected &e : files) {
        SCOPED_TRACE(e.file);
        RtfDocument doc(kFixtures + QString::fromLatin1(e.file));
        EXPECT_EQ(tagsOf(doc.text()), e.tags);
        // Every tag must also be found by find, so text() positions and find agree on each
        // fixture.
        for (const QString &tag : e.tags)
            EXPECT_GE(doc.find(tag, 0, doc.length()), 0) << tag.toStdString();
    }

    RtfDocument lo(kFixtures + u"libreoffice-western.rtf"_qs);
    auto formatOf = [&](const QString &tag) { return lo.formatAt(lo.find(tag, 0, lo.length())); };
    EXPECT_TRUE(formatOf(u"{{Name}}"_qs).bold);
    EXPECT_EQ(formatOf(u"{{Name}}"_qs).name, u"DejaVu Serif"_qs);
    // The expected 0x0000FF is red with red in the lowest byte, the same value the reader test
    // gives colortbl entry red255 green0 blue0.
    EXPECT_EQ(formatOf(u"{{Company}}"_qs).color, 0x0000FFu);
    EXPECT_TRUE(formatOf(u"{{City}}"_qs).underline);
    EXPECT_EQ(formatOf(u"{{Lit}}"_qs).highlightIndex, 7);
    EXPECT_TRUE(formatOf(u"{{B}}"_qs).bold);
    EXPECT_TRUE(lo.text().contains(u"caf\u00E9 r\u00E9sum\u00E9"_qs));

    RtfDocument pandoc(kFixtures + u"pandoc.rtf"_qs);
    auto pandocFormat = [&](const QString &tag) {
        return pandoc.formatAt(pandoc.find(tag, 0, pandoc.length()));
    };
    EXPECT_EQ(pandocFormat(u"{{Code}}"_qs).name, u"Courier"_qs);
    EXPECT_TRUE(pandocFormat(u"{{Struck}}"_qs).strike);
    EXPECT_TRUE(pandoc.text().contains(u"\u2014 \u041F\u0440\u0438\u0432\u0435\u0442"_qs));
}

// Fills every tag of each fixture and checks the round trip, then replaces each tag alone and
// measures how much of the original bytes changed.
TEST(RtfFiles, FillingChangesOnlyTheTagsBytes)
{
    for (const char *name : {"libreoffice-western.rtf", "libreoffice-cyrillic.rtf", "pandoc.rtf"}) {
        SCOPED_TRACE(name);
        const QByteArray data = bytesOf(kFixtures + QString::fromLatin1(name));
        RtfDocument whole(data, QString::fromLatin1(name));
        const QStringList tags = tagsOf(whole.text());
        ASSERT_FALSE(tags.isEmpty());
        fillAll(whole);
        EXPECT_TRUE(tagsOf(whole.text()).isEmpty());
        expectRoundTrip(whole);

        // One tag at a time: the bytes that differ lie within that tag's stretch.
        for (const QString &tag : tags) {
            RtfDocument doc(data, QString::fromLatin1(name));
            const int at = doc.find(tag, 0, doc.length());
            doc.replace(at, at + int(tag.size()), u"\u00E9"_qs);
            const QByteArray out = doc.toRtf();
            // prefix counts equal leading bytes and suffix equal trailing bytes; the suffix loop
            // stays below size minus prefix so the two counts never overlap.
            qsizetype prefix = 0;
            while (prefix < out.size() && prefix < data.size() && out[prefix] == data[prefix])
                ++prefix;
            qsizetype suffix = 0;
            while (suffix < out.size() - prefix && suffix < data.size() - prefix
                   && out[out.size() - 1 - suffix] == data[data.size() - 1 - suffix])
                ++suffix;
            // The changed stretch of the original may be at most 16 bytes per tag character plus
            // 64: "{{Name}}", 8 characters, allows 192 bytes.
            EXPECT_LE(data.size() - prefix - suffix, 16 * tag.size() + 64) << tag.toStdString();
        }
    }
}

TEST(RtfFiles, LibreOfficeOpensTheFilledFiles)
{
    const QString soffice = QStandardPaths::findExecutable(u"soffice"_qs);
    // The test runs only when soffice is on the PATH.
    if (soffice.isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    QTemporaryDir dir;
    QStringList inputs;
    QList<QStringList> values;
    for (const char *name : {"libreoffice-western.rtf", "libreoffice-cyrillic.rtf", "pandoc.rtf"}) {
        RtfDocument doc(kFixtures + QString::fromLatin1(name));
        // values[i] belongs to inputs[i]: both lists grow in the same loop iteration.
        values << fillAll(doc);
        inputs << dir.filePath(QString::fromLatin1(name));
        doc.save(inputs.last());
    }
    QProcess p;
    // A profile inside the temporary folder gives the headless run its own user installation; each
    // input is converted to UTF-8 text under txt/, named after the input.
    p.start(soffice, QStringList{u"-env:UserInstallation=file://"_qs + dir.filePath(u"profile"_qs),
                                 u"--headless"_qs, u"--convert-to"_qs,
                                 u"txt:Text (encoded):UTF8"_qs, u"--outdir"_qs,
                                 dir.filePath(u"txt"_qs)}
                         + inputs);
    // Waits up to 120000 ms, two minutes, for all three conversions.
    ASSERT_TRUE(p.waitForFinished(120000));
    for (int i = 0; i < inputs.size(); ++i) {
        SCOPED_TRACE(inputs[i].toStdString());
        const QString txt = QString::fromUtf8(
            bytesOf(dir.filePath(u"txt/"_qs + QFileInfo(inputs[i]).completeBaseName() + u".txt"_qs)));
        ASSERT_FALSE(txt.isEmpty());
        // Once filled, LibreOffice's text must show no tag opener and every value fillAll used.
        EXPECT_FALSE(txt.contains(u"{{"_qs));
        for (const QString &v : values[i])
            EXPECT_TRUE(txt.contains(v)) << v.toStdString();
    }
}

// RTF that LibreOffice writes from Word-made .docx files (tables, styles,
// hyperlinks, pictures, headers), converted here from the shared corpus.
TEST(RtfFiles, LibreOfficeRtfOfWordDocumentsReadsAndEditsSoundly)
{
    const QString soffice = QStandardPaths::findExecutable(u"soffice"_qs);
    const QString docx = QStringLiteral(QM_SOURCE_ROOT "/../shared/corpus/docx/");
    QStringList inputs;
    // Only the listed .docx files present in the corpus are converted.
    for (const char *name : {"tbl-having-tables.docx", "par-hyperlinks.docx", "sty-known-styles.docx",
                             "having-images.docx", "hdr-header-footer.docx", "txt-font-props.docx",
                             "txt-font-highlight-color.docx", "num-having-numbering-part.docx"})
        if (QFile::exists(docx + QString::fromLatin1(name)))
            inputs << docx + QString::fromLatin1(name);
    if (soffice.isEmpty() || inputs.isEmpty())
        GTEST_SKIP() << "needs LibreOffice and the .docx corpus";
    QTemporaryDir dir;
    QProcess p;
    p.start(soffice, QStringList{u"-env:UserInstallation=file://"_qs + dir.filePath(u"profile"_qs),
                                 u"--headless"_qs, u"--convert-to"_qs, u"rtf"_qs, u"--outdir"_qs,
                                 dir.path()}
                         + inputs);
    ASSERT_TRUE(p.waitForFinished(180000));
    for (const QString &input : inputs) {
        const QString path = dir.filePath(QFileInfo(input).completeBaseName() + u".rtf"_qs);
        SCOPED_TRACE(path.toStdString());
        ASSERT_TRUE(QFile::exists(path));
        RtfDocument doc(path);
        EXPECT_GT(doc.length(), 1);
        // Unedited, the converted file writes back byte for byte.
        EXPECT_EQ(doc.toRtf(), bytesOf(path));
        const QString text = doc.text();
        const int mid = int(text.size()) / 2;
        // One character in the middle becomes an accented letter plus a lone brace, which the
        // writer must escape; the round trip then covers that edit together with any fills.
        doc.replace(mid, mid + 1, u"\u00E9{"_qs);
        fillAll(doc);
        expectRoundTrip(doc);
    }
}

TEST(RtfFiles, EveryCorpusFileReadsAndEditsSoundly)
{
    // Files are sorted by name, so failures come in a stable order.
    const QStringList files = QDir(kCorpus).entryList({u"*.rtf"_qs}, QDir::Files, QDir::Name);
    if (files.isEmpty())
        GTEST_SKIP() << "no corpus at " << kCorpus.toStdString();
    int untagged = 0;
    for (const QString &name : files) {
        SCOPED_TRACE(name.toStdString());
        const QByteArray data = bytesOf(kCorpus + name);
        RtfDocument doc(kCorpus + name);
        const QString text = doc.text();
        ASSERT_GT(text.size(), 1);
        // Every text must end with a paragraph mark, which the reader adds when the file lacks
        // one.
        EXPECT_TRUE(text.endsWith(u'\r'));
        EXPECT_EQ(doc.toRtf(), data);
        // With no tags fillAll changes nothing, so the written bytes must still equal the file.
        if (tagsOf(text).isEmpty()) {
            ++untagged;
            fillAll(doc);
            EXPECT_EQ(doc.toRtf(), data);   // built back into the very same bytes
        }
        // An edit in the middle of the text and one at its start read back as made.
        int mid = int(text.size()) / 2;
        // Moves from the middle to the next letter; when none follows, only the insertion at the
        // start is made.
        while (mid < text.size() && !text[mid].isLetter())
            ++mid;
        if (mid < text.size())
            doc.replace(mid, mid + 1, u"\u0416{x}"_qs);
        // replace(0, 0, ...) inserts without removing anything, before the first run of the text.
        doc.replace(0, 0, u"\u05D0"_qs);
        expectRoundTrip(doc);
    }
    // At least one corpus file must be untagged, so the unchanged-bytes check actually ran.
    EXPECT_GT(untagged, 0);
}

TEST(RtfFiles, CorpusCodePagesDecode)
{
    struct Case {
        const char *file;
        QString contains;
    };
    const Case cases[] = {
        {"word2003-french-one-line.rtf", u"Test d\u2019indexation Word"_qs},
        {"word2003-ru-cp1251-grant-application-guide.rtf",
         u"\u0417\u0410\u042F\u0412\u041A\u0410"_qs},
        {"word2002-gpl-russian-translation-fcharset204.rtf",
         u"\u041F\u0415\u0420\u0415\u0412\u041E\u0414"_qs},
        {"word2002-he-cp1255-rtl-form-jpeg.rtf", u"\u05E4\u05E8\u05D8\u05D9\u05DD"_qs},
        {"word2003-png-picture-wmf-fallback.rtf", u"before \u0001 after"_qs},
        {"word2002-ru-cp1251-escaped-braces.rtf", u"{ some text inside curly brackets }"_qs},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = kCorpus + QString::fromLatin1(c.file);
        // GTEST_SKIP returns from the whole test, so one missing file skips every remaining case
        // as well.
        if (!QFile::exists(path))
            GTEST_SKIP() << "no corpus at " << kCorpus.toStdString();
        EXPECT_TRUE(RtfDocument(path).text().contains(c.contains));
    }
}

} // namespace
