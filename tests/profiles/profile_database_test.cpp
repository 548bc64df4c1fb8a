// Making the profile database when its file is missing, and the one the build
// places beside the programs.

#include "profile_test_support.h"
#include "profiles/profile_database.h"
#include "profiles/profiles_manager.h"
#include "profiles/sqlite_db.h"
#include "profiles/sqlite_result.h"

#include <QDir>
#include <QFile>

namespace {

// Every row of the four tables, as text, in a fixed order.
QStringList contentOf(TSQLiteDB &db)
{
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

TEST(ProfileDatabase, MissingOrEmptyFileIsMadeWithTheSampleProfile)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("new/folder/qmere_db.db"));
    const QString empty = dir.filePath(QStringLiteral("empty.db"));
    QFile(empty).open(QIODevice::WriteOnly); // as SQLite leaves a path it was pointed at

    for (const QString &path : {missing, empty}) {
        auto db = openProfileDatabase(path);
        TProfilesManager profiles(*db);
        ASSERT_EQ(profiles.Count(), 1);
        EXPECT_EQ(profiles.GetProfileItem(0).name, QStringLiteral("Sample"));
        EXPECT_EQ(profiles.GetAutoFillTags(1).size(), 16);
        EXPECT_EQ(db->Query(QStringLiteral("SELECT StrLen('abc');"))->GetAsInt(0, 0), 3); // extensions on
    }
    // Nothing but the database is left in the folder.
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("new/folder"))).entryList(QDir::Files),
              QStringList({"qmere_db.db"}));
}

TEST(ProfileDatabase, ExistingDatabaseIsOpenedAsItIs)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("qmere_db.db"));
    {
        auto db = openProfileDatabase(path);
        TProfilesManager profiles(*db);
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
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
    const QString path = folder + QStringLiteral("/qmere_db.db");
    runUnprivileged([&]() -> QString {
        try {
            openProfileDatabase(path);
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
    auto fresh = openProfileDatabase(dir.filePath(QStringLiteral("fresh.db")));
    EXPECT_EQ(contentOf(shipped), contentOf(*fresh));
    EXPECT_EQ(contentOf(shipped).size(), 1 + 14 + 14 + 2);
}

} // namespace
