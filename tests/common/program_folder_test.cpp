// The program's folder is the user's data folder, and a start fills in what
// it lacks from the read-only defaults without ever replacing the user's files.

#include "support/scripted_prompt.h"
#include "support/temp_settings.h"

#include "common/program_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Returns "<missing>" when the file cannot be opened, so a failed expectation tells an absent copy
// from an empty one.
QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void put(const QString &path, const QByteArray &data)
{
    // Creates the parent folders first, so nested paths such as templates/Letters/letter.docx need
    // one call.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(data);
}

// Only the permission bits; a path stat cannot reach yields 0, which fails every mode expectation
// below.
mode_t modeOf(const QString &path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 0777 : 0;
}

class ProgramDefaults : public ::testing::Test {
protected:
    // Each default holds a short distinct text, so every copy can be traced to its source.
    void SetUp() override
    {
        put(m_defaults.filePath("qmere_db.db"), "database");
        put(m_defaults.filePath("templates/Letters/letter.docx"), "letter");
        put(m_defaults.filePath("templates/memo.rtf"), "memo");
        put(m_defaults.filePath("help/index.html"), "help");
        // Installed defaults are often read-only.
        QFile::setPermissions(m_defaults.filePath("templates/memo.rtf"), QFile::ReadOwner | QFile::ReadOther);
    }

    QString user(const QString &name) const { return programFolder() + name; }

    TempSettings m_settings{false};
    QTemporaryDir m_defaults;
    ScriptedPrompt m_prompt;
};

// Asking for the program folder creates it; the defaults folder is ../share/quillmere beside the
// binary, cleaned and ending in a slash.
TEST(ProgramFolder, IsTheUserDataFolderWhereverTheProgramRuns)
{
    TempSettings settings(false);
    EXPECT_EQ(programFolder(), settings.dataHome() + "/quillmere/");
    EXPECT_TRUE(QFileInfo(programFolder()).isDir());
    EXPECT_EQ(programDefaultsFolder(),
              QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../share/quillmere") + "/");
}

TEST_F(ProgramDefaults, AFirstStartCopiesDatabaseTemplatesAndHelp)
{
    // A fixed umask of 022 makes the expected modes certain; it is put back right after.
    const mode_t oldMask = ::umask(022);
    installProgramDefaults(m_defaults.path());
    ::umask(oldMask);

    EXPECT_EQ(contentOf(user("qmere_db.db")), "database");
    // The database copy gets 0600, stricter than the umask alone would give, while the templates
    // folder gets 0755.
    EXPECT_EQ(modeOf(user("qmere_db.db")), 0600u);
    EXPECT_EQ(contentOf(user("templates/Letters/letter.docx")), "letter");
    EXPECT_EQ(contentOf(user("templates/memo.rtf")), "memo");
    // The default memo.rtf is read-only, yet its copy must be writable.
    EXPECT_TRUE(QFileInfo(user("templates/memo.rtf")).isWritable());
    EXPECT_EQ(modeOf(user("templates")), 0755u);
    EXPECT_EQ(contentOf(user("help/index.html")), "help");
    // Hidden entries count too, so a leftover temporary file would change this list.
    EXPECT_EQ(QDir(programFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList({"help", "qmere_db.db", "templates"}));
    EXPECT_TRUE(m_prompt.messages().isEmpty());
}

TEST_F(ProgramDefaults, NeverReplacesWhatTheUserHas)
{
    put(user("qmere_db.db"), "my profiles");
    put(user("templates/mine.docx"), "mine");
    installProgramDefaults(m_defaults.path());
    EXPECT_EQ(contentOf(user("qmere_db.db")), "my profiles");
    // A templates folder of the user's own is left as it is.
    EXPECT_EQ(QDir(user("templates")).entryList(QDir::Files), QStringList({"mine.docx"}));
    EXPECT_EQ(contentOf(user("help/index.html")), "help");

    // A later start restores only what was deleted.
    put(user("help/index.html"), "edited help");
    QFile::remove(user("qmere_db.db"));
    // Only the deleted database is copied again; the edited help page stays.
    installProgramDefaults(m_defaults.path());
    EXPECT_EQ(contentOf(user("qmere_db.db")), "database");
    EXPECT_EQ(contentOf(user("help/index.html")), "edited help");
    EXPECT_TRUE(m_prompt.messages().isEmpty());
}

TEST_F(ProgramDefaults, MissingDefaultsAreSkippedAndFailedCopiesReportedOnce)
{
    QTemporaryDir empty;
    installProgramDefaults(empty.path());
    EXPECT_TRUE(QDir(programFolder()).isEmpty());
    EXPECT_TRUE(m_prompt.messages().isEmpty());

    // A dangling link where the copies belong: nothing can be put there.
    ASSERT_TRUE(QFile::link(empty.filePath("gone"), user("qmere_db.db")));
    ASSERT_TRUE(QFile::link(empty.filePath("gone"), user("templates")));
    installProgramDefaults(m_defaults.path());
    // Both failures come in one warning naming each path, and help is still installed.
    ASSERT_EQ(m_prompt.messages().size(), 1);
    EXPECT_EQ(m_prompt.messages()[0].icon, PromptIcon::Warning);
    EXPECT_TRUE(m_prompt.messages()[0].text.contains(user("qmere_db.db")));
    EXPECT_TRUE(m_prompt.messages()[0].text.contains(user("templates")));
    EXPECT_EQ(contentOf(user("help/index.html")), "help");
    // No half-made copies are left behind.
    EXPECT_EQ(QDir(programFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
              QStringList({"help", "qmere_db.db", "templates"}));
}

} // namespace
