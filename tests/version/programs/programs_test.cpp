/*
 * Checks the two programs built into the bin folder. Each must carry a version block whose binary
 * versions equal the project version padded to four parts, whose text version is the project
 * version as written, and whose name and language match. The fill program must also print that
 * padded version when given --version.
 */
#include "version/file_version_info.h"

#include <QProcess>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

// The project's version with its missing parts as zeros: "1.2" is 1.2.0.0.
QString fourPartVersion()
{
    QStringList parts = QStringLiteral(QM_PROJECT_VERSION).split(QLatin1Char('.'));
    // Pads the version with zero parts up to four; a version that already has four or more parts
    // is joined back unchanged.
    while (parts.size() < 4)
        parts.append(QStringLiteral("0"));
    return parts.join(QLatin1Char('.'));
}

QString program(const char *name)
{
    return QStringLiteral(QM_BINARY_DIR "/bin/") + QLatin1String(name);
}

} // namespace

TEST(ProgramVersionBlock, BothProgramsCarryTheProjectVersion)
{
    for (const char *name : {"quillmere", "quillmere-fill"}) {
        TFileVersionInfo info(program(name));
        EXPECT_EQ(info.BinFileVersion(), fourPartVersion()) << name;
        EXPECT_EQ(info.BinProductVersion(), fourPartVersion()) << name;
        EXPECT_EQ(info.FileVersion(), QStringLiteral(QM_PROJECT_VERSION)) << name;
        EXPECT_EQ(info.ProductName(), QStringLiteral("Quillmere")) << name;
        EXPECT_EQ(info.OriginalFilename(), QLatin1String(name));
        EXPECT_EQ(info.LanguageNames(0), QStringLiteral("English (United States)"));
        EXPECT_TRUE(info.TranslationMatchesLanguages());
    }
}

TEST(ProgramVersionBlock, FillProgramReportsItsVersion)
{
    QProcess fill;
    fill.start(program("quillmere-fill"), {QStringLiteral("--version")});
    // Waits up to 30 seconds; the ASSERT ends the test here so the exit code and output of a
    // process that never finished are not checked.
    ASSERT_TRUE(fill.waitForFinished(30000));
    EXPECT_EQ(fill.exitCode(), 0);
    EXPECT_EQ(QString::fromUtf8(fill.readAllStandardOutput()), QStringLiteral("Quillmere ") + fourPartVersion() + '\n');
}
