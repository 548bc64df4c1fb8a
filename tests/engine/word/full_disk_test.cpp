// Writing results onto a disk that is full.

#include "common/qm_error.h"
#include "engine/word/word_application.h"
#include "engine/word/word_document.h"
#include "engine/word/word_documents.h"
#include "fixtures/docx_builder.h"
#include "support/small_disk.h"
#include "support/temp_tree.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>


namespace {

// Each test gets a fresh temporary folder for its source documents and a separate small disk that
// holds the results it tries to write.
class FullDisk : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Calling GTEST_SKIP in SetUp keeps the test body from running, so every test of this
        // fixture is skipped together when the small disk is missing.
        if (!disk.isMounted())
            GTEST_SKIP() << "a small tmpfs cannot be mounted here (it needs root)";
    }

    QTemporaryDir dir;
    SmallDisk disk;
};

} // namespace

TEST_F(FullDisk, AFailedWriteNamesTheResultAndTheReasonAndKeepsTheFileItWouldReplace)
{
    const QString docx = dir.filePath(QStringLiteral("t.docx"));
    ASSERT_TRUE(fixtures::writeDocx(docx, fixtures::para(QStringLiteral("Dear {{Name}},"))));
    makeFile(dir.path(), QStringLiteral("t.rtf"), "{\\rtf1\\ansi Dear {{Name}},\\par}");
    WordApplication app;
    WordDocument &fromDocx = app.Documents().Open(docx);
    WordDocument &fromRtf = app.Documents().Open(dir.filePath(QStringLiteral("t.rtf")));
    const QString old = QDir(disk.path()).filePath(QStringLiteral("old.docx"));
    // old.docx is written while there is still room, so the first case below replaces an existing
    // file, and its bytes can be compared afterwards.
    fromDocx.SaveAs(old);
    const QByteArray oldBytes = readFile(old);
    disk.fill();

    struct Case {
        WordDocument &document;
        QString name;
        std::optional<int> format;
    };
    // The cases are replacing an existing file, writing a new docx, converting a docx to RTF by
    // asking for wdFormatRTF, and saving an RTF source with no format given.
    const QList<Case> cases = {
        {fromDocx, QStringLiteral("old.docx"), {}},
        {fromDocx, QStringLiteral("new.docx"), {}},
        {fromDocx, QStringLiteral("new.rtf"), wdFormatRTF},
        {fromRtf, QStringLiteral("new.rtf"), {}},
    };
    for (const Case &c : cases) {
        const QString target = QDir(disk.path()).filePath(c.name);
        try {
            c.document.SaveAs(target, c.format);
            // This line is reached only when SaveAs returns normally, which on a full disk counts
            // as a failure.
            ADD_FAILURE() << "written on a full disk: " << c.name.toStdString();
        } catch (const QmError &e) {
            EXPECT_EQ(e.message(), QStringLiteral("Cannot write \"%1\": No space left on device.").arg(target));
        }
    }
    EXPECT_EQ(readFile(old), oldBytes);
    // Hidden is included so that a dot-named part file left by a failed write would show up; only
    // the filler and the untouched old.docx may remain.
    EXPECT_EQ(QDir(disk.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList({"filler", "old.docx"}));
}
