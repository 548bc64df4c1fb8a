/*
 * Runs convertWithLibreOffice against a real soffice. Small Word packages are built with libzip,
 * converted to PDF, to .doc and back, and checked by their first bytes or by unzipping
 * document.xml. Other tests find conversion processes by scanning /proc for command lines that
 * mention a test-owned TMPDIR. They map those processes' sockets to paths through /proc/net/unix,
 * to show that a time-out or a killed parent leaves no process or socket behind. The fixture skips
 * its tests without soffice; the error tests run regardless.
 */
#include "engine/word/doc/libreoffice_converter.h"
#include "engine/word/temporary_files.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QThread>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <zip.h>

namespace {

// The smallest package parts: content types declaring the main document and one relationship
// pointing to word/document.xml.
const char kContentTypes[] = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/></Types>)";
const char kRels[] = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/></Relationships>)";
// Two short paragraphs, then `filler` more that make the document long.
QByteArray documentXml(int filler)
{
    // The opening paragraphs carry the {{Company}} and {{Name}} placeholders, the second in bold,
    // which the round trip looks for after conversion.
    QByteArray xml = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:body><w:p><w:r><w:t>Offer for {{Company}}</w:t></w:r></w:p><w:p><w:r><w:rPr><w:b/></w:rPr><w:t>Dear {{Name}},</w:t></w:r></w:p>)";
    // Filler paragraphs are numbered; the time-out tests use 20000 of them to make a document slow
    // to convert.
    for (int i = 0; i < filler; ++i)
        xml += "<w:p><w:r><w:t>Paragraph " + QByteArray::number(i)
               + " of a long document, long enough to fill a line.</w:t></w:r></w:p>";
    return xml + "</w:body></w:document>";
}

void writeDocx(const QString &path, int filler = 0)
{
    const QByteArray document = documentXml(filler);
    int error = 0;
    // ZIP_TRUNCATE starts any existing file at the path from empty.
    zip_t *zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(zip, nullptr);
    const std::pair<const char *, const char *> parts[] = {
        {"[Content_Types].xml", kContentTypes}, {"_rels/.rels", kRels}, {"word/document.xml", document.constData()}};
    for (auto [name, text] : parts) {
        // With freep 0, libzip neither copies nor frees the buffers and reads them only at
        // zip_close, so `document` must outlive that call, as a local of this function does.
        zip_source_t *source = zip_source_buffer(zip, text, strlen(text), 0);
        ASSERT_GE(zip_file_add(zip, name, source, ZIP_FL_OVERWRITE), 0);
    }
    ASSERT_EQ(zip_close(zip), 0);
}

QByteArray zipEntry(const QString &path, const char *name)
{
    zip_t *zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, nullptr);
    if (!zip)
        return {};
    QByteArray bytes;
    zip_stat_t st;
    if (zip_stat(zip, name, 0, &st) == 0) {
        if (zip_file_t *file = zip_fopen(zip, name, 0)) {
            bytes.resize(qsizetype(st.size));
            // The buffer is sized from zip_stat, then cut to the bytes zip_fread returned; a
            // negative return leaves it empty, as does a missing entry or archive.
            bytes.resize(qsizetype(qMax<zip_int64_t>(zip_fread(file, bytes.data(), st.size), 0)));
            zip_fclose(file);
        }
    }
    zip_close(zip);
    return bytes;
}

QByteArray head(const QString &path, int n)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.read(n) : QByteArray();
}

// Processes whose command line mentions `text`.
int processesMentioning(const QString &text)
{
    int count = 0;
    // Each numeric /proc folder is a process, and cmdline holds its arguments separated by NUL
    // bytes, so contains finds the text in any argument. A process that exits mid-scan fails to
    // open and is not counted.
    QDirIterator it("/proc", {"[0-9]*"}, QDir::Dirs);
    while (it.hasNext()) {
        QFile cmdline(it.next() + "/cmdline");
        if (cmdline.open(QIODevice::ReadOnly) && cmdline.readAll().contains(text.toUtf8()))
            ++count;
    }
    return count;
}

// The listening Unix sockets of the processes whose command line mentions `text`.
QStringList socketsOf(const QString &text)
{
    // Socket inodes come from each matching process's fd links, whose targets read socket:[inode];
    // the digits between the brackets are kept, so socket:[4711] gives 4711.
    QSet<QByteArray> inodes;
    QDirIterator it("/proc", {"[0-9]*"}, QDir::Dirs);
    while (it.hasNext()) {
        const QString process = it.next();
        QFile cmdline(process + "/cmdline");
        if (!cmdline.open(QIODevice::ReadOnly) || !cmdline.readAll().contains(text.toUtf8()))
            continue;
        for (const QFileInfo &fd : QDir(process + "/fd").entryInfoList(QDir::System | QDir::NoDotAndDotDot)) {
            // Falls back to QFile::symLinkTarget when QFileInfo yields no target for the link.
            const QByteArray target = QFile::encodeName(fd.symLinkTarget().isEmpty()
                                                            ? QFile::symLinkTarget(fd.filePath())
                                                            : fd.symLinkTarget());
            if (target.contains("socket:["))
                inodes.insert(target.mid(target.indexOf('[') + 1).chopped(1));
        }
    }
    QStringList paths;
    QFile table("/proc/net/unix");
    if (table.open(QIODevice::ReadOnly))
        for (const QByteArray &line : table.readAll().split('\n')) {
            // In /proc/net/unix field 6 is the inode and field 7 the bound path; lines of unbound
            // sockets have fewer than eight fields and are skipped.
            const QList<QByteArray> fields = line.simplified().split(' ');
            if (fields.size() >= 8 && inodes.contains(fields[6]))
                paths << QString::fromUtf8(fields[7]);
        }
    return paths;
}

// Waits up to `ms` for `done`.
bool eventually(const std::function<bool()> &done, int ms)
{
    // Polls every 100 ms and gives false once `ms` have passed without `done` holding.
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.hasExpired(ms))
            return false;
        QThread::msleep(100);
    }
    return true;
}

class LibreOfficeConverter : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Skipping here skips every TEST_F of this fixture; the error tests below use TEST and run
        // without LibreOffice.
        if (QStandardPaths::findExecutable("soffice").isEmpty())
            GTEST_SKIP() << "LibreOffice (soffice) is not installed";
        ASSERT_TRUE(m_dir.isValid());
        m_source = m_dir.filePath("Offer letter.docx");
        writeDocx(m_source);
    }

    QTemporaryDir m_dir;
    QString m_source;
};

TEST_F(LibreOfficeConverter, ConvertsToPdfAndToDocAndBack)
{
    const QString pdf = convertWithLibreOffice(m_source, "pdf", m_dir.filePath("out"));
    // The output keeps the source's base name, space included, in the given folder with the new
    // extension.
    EXPECT_EQ(pdf, m_dir.filePath("out/Offer letter.pdf"));
    EXPECT_EQ(head(pdf, 5), "%PDF-");

    // The target is an extension and a filter joined by a colon; the output takes the extension
    // from the part before the colon.
    const QString doc = convertWithLibreOffice(m_source, "doc:MS Word 97", m_dir.filePath("doc"));
    EXPECT_EQ(doc, m_dir.filePath("doc/Offer letter.doc"));
    // The .doc output must begin with a fixed four-byte signature.
    EXPECT_EQ(head(doc, 4), QByteArray("\xD0\xCF\x11\xE0", 4));

    const QString back = convertWithLibreOffice(doc, "docx", m_dir.filePath("back"));
    EXPECT_EQ(back, m_dir.filePath("back/Offer letter.docx"));
    // Converting the .doc back must keep the placeholders and the bold run of the source.
    const QByteArray xml = zipEntry(back, "word/document.xml");
    EXPECT_TRUE(xml.contains("{{Company}}")) << xml.left(2000).toStdString();
    EXPECT_TRUE(xml.contains("{{Name}}"));
    EXPECT_TRUE(xml.contains("<w:b/>"));
}

TEST_F(LibreOfficeConverter, TimeLimitKillsEveryProcessOfTheConversion)
{
    // A document that takes LibreOffice several seconds, and a temporary folder
    // of the test's own in the private profile's path, so the processes of
    // this conversion can be told from any other.
    const QString longDocument = m_dir.filePath("long.docx");
    writeDocx(longDocument, 20000);
    const QString tmp = m_dir.filePath("tmp");
    QDir().mkpath(tmp);
    // TMPDIR's prior state is saved so it can be restored exactly, unset if it was unset, before
    // the checks below run.
    const bool hadTmp = qEnvironmentVariableIsSet("TMPDIR");
    const QByteArray oldTmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", tmp.toUtf8());
    try {
        // 1500 ms is far less than the long document needs, so the call must end in
        // ELibreOfficeError naming the file.
        convertWithLibreOffice(longDocument, "pdf", m_dir.filePath("out"), 1500);
        ADD_FAILURE() << "no time-out";
    } catch (const ELibreOfficeError &e) {
        EXPECT_TRUE(e.message().contains(longDocument)) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains("did not finish")) << e.message().toStdString();
    }
    if (hadTmp)
        qputenv("TMPDIR", oldTmp);
    else
        qunsetenv("TMPDIR");
    // After the time-out, no process mentions the test's folder and the folder is empty, so the
    // private profile was removed.
    EXPECT_EQ(processesMentioning(tmp), 0);
    EXPECT_TRUE(QDir(tmp).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

// A program killed in the middle of a conversion takes LibreOffice with it;
// the socket LibreOffice listened on and the private profile do not stay.
TEST_F(LibreOfficeConverter, LibreOfficeDiesWithAProgramKilledMidConversion)
{
    const QString longDocument = m_dir.filePath("long.docx");
    writeDocx(longDocument, 20000);
    const QString tmp = m_dir.filePath("tmp");
    QDir().mkpath(tmp);
    QProcess fill;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // TMPDIR and the config and data homes all point into the test's folder, so this conversion
    // can be found and the user's own settings stay untouched.
    environment.insert("TMPDIR", tmp);
    environment.insert("XDG_CONFIG_HOME", m_dir.filePath("config"));
    environment.insert("XDG_DATA_HOME", m_dir.filePath("data"));
    fill.setProcessEnvironment(environment);
    // The program runs as a separate process, so killing it leaves its LibreOffice without the
    // parent that started it.
    fill.start(QM_BINARY_DIR "/bin/quillmere-fill", {"build", longDocument, "-o", m_dir.filePath("long.pdf")});
    ASSERT_TRUE(fill.waitForStarted());

    QStringList sockets;
    // Waits up to 60 s for the first listening socket and keeps the paths, since they must be
    // checked after the kill.
    ASSERT_TRUE(eventually([&] { return !(sockets = socketsOf(tmp)).isEmpty(); }, 60000))
        << "LibreOffice never listened";
    // QProcess::kill sends SIGKILL, so the program gets no chance to clean up itself.
    fill.kill();
    fill.waitForFinished();

    EXPECT_TRUE(eventually([&] { return processesMentioning(tmp) == 0; }, 10000))
        << processesMentioning(tmp) << " processes of the conversion still run";
    for (const QString &socket : sockets)
        EXPECT_FALSE(QFileInfo::exists(socket)) << socket.toStdString();
    // The killed program's temporaries do stay, and removeStaleTemporaries must clear them.
    EXPECT_FALSE(QDir(tmp).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden).isEmpty());
    removeStaleTemporaries(tmp);
    EXPECT_TRUE(QDir(tmp).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden).isEmpty());
}

TEST(LibreOfficeConverterErrors, NameTheFileAndTheRemedy)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath("gone.doc");
    try {
        // A missing source is reported before LibreOffice is looked for.
        convertWithLibreOffice(missing, "docx", dir.path());
        ADD_FAILURE();
    } catch (const ELibreOfficeError &e) {
        EXPECT_EQ(e.message(), "Cannot convert " + missing + ": the file does not exist.");
    }

    const QString present = dir.filePath("old.doc");
    QFile(present).open(QIODevice::WriteOnly);
    const QByteArray oldPath = qgetenv("PATH");
    // A PATH naming a folder that does not exist hides soffice, so the message tells how to
    // install it.
    qputenv("PATH", dir.filePath("empty").toUtf8());
    try {
        convertWithLibreOffice(present, "docx", dir.path());
        ADD_FAILURE();
    } catch (const ELibreOfficeError &e) {
        EXPECT_TRUE(e.message().startsWith("Cannot convert " + present + ": .doc templates"));
        EXPECT_TRUE(e.message().contains("apt-get install libreoffice-writer-nogui"));
    }

    // A LibreOffice that fails after its start-up chatter: only its error
    // line reaches the message, which stays one line.
    const QString fake = dir.filePath("bin/soffice");
    QDir().mkpath(dir.filePath("bin"));
    QFile script(fake);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // The fake writes Java warnings to stderr and a progress line to stdout before its error line,
    // then exits with 1.
    script.write("#!/bin/sh\n"
                 "echo 'javaldx: Could not find a Java Runtime Environment!' >&2\n"
                 "echo 'Warning: failed to launch javaldx - java may not function correctly' >&2\n"
                 "echo \"convert $PWD/old.doc -> out.docx using filter : MS Word 2007 XML\"\n"
                 "echo 'Error: source file could not be loaded'\n"
                 "exit 1\n");
    script.close();
    script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
    qputenv("PATH", dir.filePath("bin").toUtf8());
    try {
        convertWithLibreOffice(present, "docx", dir.path());
        ADD_FAILURE();
    } catch (const ELibreOfficeError &e) {
        // Only the exit code and the "Error:" line reach the message.
        EXPECT_EQ(e.message(), "Cannot convert " + present
                                   + ": LibreOffice failed (exit code 1). LibreOffice said: Error: source file could not be loaded");
    }
    // PATH is put back for the tests that run after.
    qputenv("PATH", oldPath);
}

} // namespace
