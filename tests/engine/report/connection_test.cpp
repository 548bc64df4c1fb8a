// Opening, failing to open, and showing documents through TWordReport.

#include "report_files.h"
#include "support/temp_settings.h"

#include "common/file_opener.h"
#include "common/qm_error.h"
#include "engine/labels/labels_list.h"
#include "engine/labels/word_label.h"
#include "engine/word/word_application.h"
#include "engine/word/word_document.h"
#include "engine/word_report.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Sends results to a "results" folder inside the temporary directory through QM_RESULTS_DIR. It
// also installs a file opener that only records the paths it is given, so the tests can check
// which files would be shown.
class Connection : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_results = m_dir.filePath(QStringLiteral("results"));
        qputenv("QM_RESULTS_DIR", m_results.toUtf8());
        // installFileOpener returns the opener it replaces; it is kept so that TearDown can put it
        // back for later tests.
        m_previousOpener = installFileOpener([this](const QString &p) { m_opened << p; });
    }

    void TearDown() override
    {
        installFileOpener(m_previousOpener);
        qunsetenv("QM_RESULTS_DIR");
    }

    QString path(const QString &name) const { return m_dir.filePath(name); }

    TempSettings m_settings;
    QTemporaryDir m_dir;
    QString m_results;
    QStringList m_opened;
    FileOpener m_previousOpener;
};

// Each unusable input must raise QmError, and its message must name both the path and the reason.
TEST_F(Connection, OpenNamesTheFileAndTheReason)
{
    QFile text(path(QStringLiteral("notes.docx")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("just some text");
    text.close();
    // A zero-byte file: the temporary QFile is opened for writing and closed when it is destroyed.
    QFile(path(QStringLiteral("empty.rtf"))).open(QIODevice::WriteOnly);
    // An encrypted package is a compound file with an EncryptedPackage stream.
    QFile locked(path(QStringLiteral("locked.docx")));
    ASSERT_TRUE(locked.open(QIODevice::WriteOnly));
    locked.write(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(504, '\0'));
    const QString stream = QStringLiteral("EncryptedPackage");
    // Two bytes per UTF-16 code unit, written in the machine's own byte order.
    locked.write(reinterpret_cast<const char *>(stream.utf16()), stream.size() * 2);
    locked.close();

    const QList<std::pair<QString, QString>> cases = {
        {path(QStringLiteral("missing.docx")), QStringLiteral("does not exist")},
        {path(QStringLiteral("notes.docx")), QStringLiteral("not a .docx, .rtf or .doc")},
        {path(QStringLiteral("empty.rtf")), QStringLiteral("empty")},
        {m_dir.path(), QStringLiteral("folder")},
        {path(QStringLiteral("locked.docx")), QStringLiteral("password")},
    };
    for (const auto &[file, reason] : cases) {
        TWordReport report;
        try {
            report.Open(file, false);
            ADD_FAILURE() << "opened " << file.toStdString();
        } catch (const QmError &e) {
            EXPECT_TRUE(e.message().contains(file)) << e.what();
            EXPECT_TRUE(e.message().contains(reason)) << e.what();
        }
    }
}

// Opened for editing, the .doc still yields its two tags through FindLabels. SetVisible then hands
// the opener the .doc's own absolute path, and the file's bytes are unchanged afterwards.
TEST_F(Connection, BinaryDocTemplatesAreConvertedButHandedOverAsThemselves)
{
    if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    // LibreOffice makes the .doc from an RTF file written by code.
    const QString rtf = writeRtfTemplate(path(QStringLiteral("letter.rtf")),
                                         QStringLiteral("Dear {{Name}}, {{Name}}."));
    QProcess soffice;
    // A separate LibreOffice profile inside the temporary directory, so the conversion does not
    // use the user's own profile.
    soffice.start(QStringLiteral("soffice"),
                  {QStringLiteral("-env:UserInstallation=file://") + path(QStringLiteral("lo")),
                   QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                   QStringLiteral("doc"), QStringLiteral("--outdir"), m_dir.path(), rtf});
    // Allows two minutes for the conversion before failing.
    ASSERT_TRUE(soffice.waitForFinished(120000));
    const QString doc = path(QStringLiteral("letter.doc"));
    ASSERT_TRUE(QFile::exists(doc));
    const QByteArray before = readBytes(doc);

    TWordReport report;
    report.Open(doc, true);
    TLabelsList labels;
    ASSERT_TRUE(report.FindLabels(labels));
    EXPECT_EQ(labels.Count(), 2);
    report.SetVisible(true);
    EXPECT_EQ(m_opened, QStringList({QFileInfo(doc).absoluteFilePath()}));
    EXPECT_EQ(readBytes(doc), before);
}

// After a failed Open, FindLabels finds nothing and SaveAsRTF still writes a document whose whole
// text is a single paragraph mark.
TEST_F(Connection, AfterAFailedOpenTheLoadingJobGoesOnWithAnEmptyDocument)
{
    TWordReport report;
    EXPECT_THROW(report.Open(path(QStringLiteral("missing.docx")), false), QmError);
    TLabelsList labels;
    EXPECT_FALSE(report.FindLabels(labels));
    const QString preview = path(QStringLiteral("preview.rtf"));
    report.SaveAsRTF(preview);
    report.Close();

    WordApplication app;
    EXPECT_EQ(app.Documents().Open(preview).Range().Text(), "\r");
}

TEST_F(Connection, EditingHandsOverTheTemplateFileItself)
{
    const QString t = writeRtfTemplate(path(QStringLiteral("t.rtf")), QStringLiteral("{{A}}"));
    const QByteArray before = readBytes(t);
    TWordReport report;
    report.Open(t, true);
    // Visible() reports the stored flag, but the opener is called only when SetVisible(true) runs.
    EXPECT_TRUE(report.Visible());   // stored, nothing shown yet
    EXPECT_TRUE(m_opened.isEmpty());
    report.SetVisible(true);
    EXPECT_EQ(m_opened, QStringList({QFileInfo(t).absoluteFilePath()}));
    EXPECT_EQ(report.ShownFiles(), m_opened);
    // Passes when the results folder is missing or holds no files: editing writes no result.
    EXPECT_FALSE(QDir(m_results).exists() && !QDir(m_results).isEmpty(QDir::Files));
    EXPECT_EQ(readBytes(t), before);
}

// Files already exist under the names for the current second and the next, so each of the two
// builds must choose another name. The pattern allows an added " (n)" before the extension, and
// the two builds must not share a name.
TEST_F(Connection, ResultsAreWrittenIntoTheResultsFolderNeverOverAFile)
{
    const QString t = writeRtfTemplate(path(QStringLiteral("offer.rtf")), QStringLiteral("x {{A}}"));
    const QByteArray before = readBytes(t);
    // Files already there under the names this second and the next would give.
    QDir().mkpath(m_results);
    const QDateTime now = QDateTime::currentDateTime();
    QStringList taken;
    // Covering the next second as well catches a build that starts after the clock has moved on.
    for (int s = 0; s < 2; ++s) {
        const QString name = QStringLiteral("offer %1.rtf")
                                 .arg(now.addSecs(s).toString(QStringLiteral("yyyy-MM-dd hh-mm-ss")));
        QFile f(QDir(m_results).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("keep");
        taken << f.fileName();
    }

    QStringList shown;
    for (int i = 0; i < 2; ++i) {
        TWordReport report;
        report.Open(t, false);
        TWordLabel tag;
        tag.SetLabelName(QStringLiteral("{{A}}"));
        report.FindAndReplace(tag, QStringLiteral("value"), false);
        report.BuildResult();
        report.SetVisible(true);
        ASSERT_EQ(report.ShownFiles().size(), 1);
        shown << report.ShownFiles();
    }
    EXPECT_EQ(m_opened, shown);
    const QRegularExpression name(
        QStringLiteral("^offer \\d{4}-\\d\\d-\\d\\d \\d\\d-\\d\\d-\\d\\d( \\(\\d\\))?\\.rtf$"));
    for (const QString &file : shown) {
        EXPECT_TRUE(name.match(QFileInfo(file).fileName()).hasMatch()) << file.toStdString();
        EXPECT_FALSE(taken.contains(file));
        WordApplication app;
        EXPECT_EQ(app.Documents().Open(file).Range().Text(), "x value\r");
    }
    EXPECT_NE(shown[0], shown[1]);
    for (const QString &file : taken)
        EXPECT_EQ(readBytes(file), "keep");
    EXPECT_EQ(readBytes(t), before);
    // No hidden file ending in "part" may be left in the results folder after the builds.
    EXPECT_TRUE(QDir(m_results).entryList({QStringLiteral(".*part")}, QDir::Hidden | QDir::Files).isEmpty());
}

// Saving over the template and saving into a missing folder both throw. Afterwards the template's
// bytes are unchanged, and no other file has appeared beside it.
TEST_F(Connection, TheTemplateIsNeverWrittenAndFailedWritesLeaveNothing)
{
    const QString t = writeRtfTemplate(path(QStringLiteral("t.rtf")), QStringLiteral("{{A}}"));
    const QByteArray before = readBytes(t);
    TWordReport report;
    report.Open(t, false);
    EXPECT_THROW(report.SaveAsRTF(t), QmError);
    EXPECT_THROW(report.SaveAsRTF(path(QStringLiteral("no/such/folder/p.rtf"))), QmError);
    report.BuildResult();
    EXPECT_THROW(report.SaveResultAs(t), QmError);
    EXPECT_EQ(readBytes(t), before);
    // Only files are listed, so the results subfolder does not count.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"t.rtf"}));
}

} // namespace
