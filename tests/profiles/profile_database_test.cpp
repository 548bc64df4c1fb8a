// Opening the profile database, making it only where the program keeps its
// own, and the one the build places among the program's defaults.

#include "profile_test_support.h"
#include "support/temp_settings.h"

#include "common/program_folder.h"
#include "settings/registry.h"
#include "profiles/profile_database.h"
#include "profiles/profiles_manager.h"
#include "profiles/sqlite_db.h"
#include "profiles/sqlite_result.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

namespace {

// Every row of the four tables, as text, in a fixed order.
QStringList contentOf(TSQLiteDB &db)
{
    // Each row becomes its fields joined by '|', so two databases compare equal only when they
    // hold the same rows in the same order.
    QStringList lines;
    for (const char *sql : {"SELECT id, name, description FROM qm_profiles ORDER BY id;",
                            "SELECT * FROM qm_profile_autofill ORDER BY id;",
                            "SELECT * FROM qm_profile_autofill_default ORDER BY rowid;",
                            "SELECT * FROM qm_profile_custom ORDER BY id;"}) {
        auto r = db.Query(QString::fromLatin1(sql));
        for (int row = 0; row < r->RowCount(); ++row) {
            QStringList values;
            for (int f = 0; f < r->FieldCount(); ++f)
                values << r->GetAsString(f, row);
            lines << values.join(QLatin1Char('|'));
        }
    }
    return lines;
}

TEST(ProfileDatabase, AMissingFileIsAnErrorNamingItAndIsNotMade)
{
    QTemporaryDir dir;
    for (const QString &path : {dir.filePath(QStringLiteral("typo.db")),
                                dir.filePath(QStringLiteral("no/such/folder/qmere_db.db"))}) {
        // A missing file in an existing folder and a missing chain of folders give the same
        // message, and the check below shows that neither the file nor any folder was created.
        EXPECT_EQ(sqliteErrorOf([&] { openProfileDatabase(path); }),
                  QStringLiteral("The profile database \"%1\" does not exist.").arg(path));
    }
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

// Only the program's own default database is made when a start finds none
// (or finds the empty file SQLite leaves behind).
TEST(ProfileDatabase, OnlyTheDefaultDatabaseIsMadeWhenMissing)
{
    TempSettings settings;
    const QString defaultPath = programFolder() + QStringLiteral("qmere_db.db");
    // This is the precondition for the test: the options must point at the program's default file
    // before that file is removed.
    ASSERT_EQ(settings.options().DBPath(), defaultPath);
    // The two passes cover no file at all and an empty file; both must end in a freshly made
    // database with only the Sample profile.
    for (const bool empty : {false, true}) {
        QFile::remove(defaultPath);
        if (empty)
            QFile(defaultPath).open(QIODevice::WriteOnly);
        auto db = openConfiguredProfileDatabase(settings.options());
        TProfilesManager profiles(*db);
        ASSERT_EQ(profiles.Count(), 1);
        EXPECT_EQ(profiles.GetProfileItem(0).name, QStringLiteral("Sample"));
        EXPECT_EQ(db->Query(QStringLiteral("SELECT StrLen('abc');"))->GetAsInt(0, 0), 3); // extensions on
    }
    // Only the database itself may be left in the program folder, with no other file made next to
    // it.
    EXPECT_EQ(QDir(programFolder()).entryList(QDir::Files), QStringList({"qmere_db.db"}));

    // A path the user chose that no longer exists is not made again.
    const QString chosen = settings.root() + QStringLiteral("/moved/profiles.db");
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\SOFTWARE\\qmere"), false));
    // options() is asked again after this write, so the next open uses the chosen path instead of
    // the default.
    reg.WriteString(QStringLiteral("DBPath"), chosen);
    EXPECT_EQ(sqliteErrorOf([&] { openConfiguredProfileDatabase(settings.options()); }),
              QStringLiteral("The profile database \"%1\" does not exist.").arg(chosen));
    // Not even the missing parent folder is created.
    EXPECT_FALSE(QFileInfo::exists(settings.root() + QStringLiteral("/moved")));
}

TEST(ProfileDatabase, IsMadeReadableByItsOwnerOnly)
{
    QTemporaryDir dir;
    // The umasks range from permissive to strict. With 022, a file created with mode 0666 would
    // come out as 0644, so getting 0600 every time shows the mode does not follow the umask.
    for (const mode_t mask : {mode_t(022), mode_t(002), mode_t(077)}) {
        const QString path = dir.filePath(QStringLiteral("db%1").arg(mask));
        // The umask is restored straight away so that later files in the test run are not
        // affected.
        const mode_t old = ::umask(mask);
        createProfileDatabase(path);
        ::umask(old);
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
        // Masking with 0777 drops the file-type bits from st_mode.
        EXPECT_EQ(st.st_mode & 0777, 0600u) << "umask " << mask;
    }
}

TEST(ProfileDatabase, ExistingDatabaseIsOpenedAsItIs)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("qmere_db.db"));
    createProfileDatabase(path);
    {
        // The inner scope closes this connection before the reopen, so the second open reads what
        // was committed.
        auto db = openProfileDatabase(path);
        TProfilesManager profiles(*db);
        // The Sample is deleted and another profile added; seeing only "Mine" after the reopen
        // shows that opening did not seed the Sample again.
        profiles.Delete(1);
        profiles.Add({0, QStringLiteral("Mine"), QString()});
    }
    auto db = openProfileDatabase(path);
    TProfilesManager profiles(*db);
    ASSERT_EQ(profiles.Count(), 1);
    EXPECT_EQ(profiles.GetProfileItem(0).name, QStringLiteral("Mine"));
}

TEST(ProfileDatabase, FolderWithoutWriteRightsGivesAnErrorAndNoFile)
{
    OpenTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // The folder is readable and enterable but has no write bit for anyone.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
    const QString path = folder + QStringLiteral("/qmere_db.db");
    // Root ignores permission bits, so the body runs unprivileged. It returns empty only when the
    // expected error is thrown and no file is left behind.
    runUnprivileged([&]() -> QString {
        try {
            createProfileDatabase(path);
            return QStringLiteral("no error");
        } catch (const QmError &e) {
            if (e.message() != QStringLiteral("Cannot create the profile database \"%1\".").arg(path))
                return e.message();
        }
        return QFile::exists(path) ? QStringLiteral("a file was left") : QString();
    });
}

TEST(ProfileDatabase, BuildPlacesTheSameDatabaseInTheDefaultsFolder)
{
    const QString built = QStringLiteral(QM_BINARY_DIR "/share/quillmere/qmere_db.db");
    if (!QFile::exists(built))
        GTEST_SKIP() << "the database target was not built";
    QTemporaryDir dir;
    TSQLiteDB shipped(built, true);
    createProfileDatabase(dir.filePath(QStringLiteral("fresh.db")));
    auto fresh = openProfileDatabase(dir.filePath(QStringLiteral("fresh.db")));
    EXPECT_EQ(contentOf(shipped), contentOf(*fresh));
    // The count is 1 profile plus 14 rows in each of the three field tables, 43 in all.
    EXPECT_EQ(contentOf(shipped).size(), 1 + 14 + 14 + 14);
    // Every user copies it into their own folder.
    EXPECT_TRUE(QFile::permissions(built).testFlag(QFile::ReadOther));
}

} // namespace
