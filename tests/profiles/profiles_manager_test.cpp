// The profile store over a database made from the built-in statements.

#include "profile_test_support.h"
#include "profiles/autofill_manager.h"
#include "profiles/custom_fields_manager.h"
#include "profiles/profile_database.h"
#include "profiles/profiles_manager.h"
#include "profiles/sqlite_db.h"
#include "profiles/sqlite_result.h"

#include <sqlite3.h>

namespace {

class ProfileStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = dir.filePath(QStringLiteral("qmere_db.db"));
        createProfileDatabase(path);
        db = openProfileDatabase(path);
    }
    // Counts one profile's rows in a table. The table name is spliced into the SQL, and the tests
    // pass only fixed names.
    int rows(const QString &table, qint32 profile)
    {
        return db->Query(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE id_profile=%2;").arg(table).arg(profile))
            ->GetAsInt(0, 0);
    }
    // Unlike sqliteErrorOf, this accepts any std::exception and returns empty text, without
    // failing, when nothing is thrown.
    QString messageOf(const std::function<void()> &f)
    {
        try {
            f();
        } catch (const std::exception &e) {
            return QString::fromUtf8(e.what());
        }
        return QString();
    }

    QTemporaryDir dir;
    QString path;
    std::unique_ptr<TSQLiteDB> db;
};

TEST_F(ProfileStoreTest, NewProfileGetsTheDefaultFieldsWithoutValues)
{
    TProfilesManager profiles(*db);
    // The id 999 that is passed in is ignored and a new id is given; the apostrophe in the name
    // must survive storage.
    const qint32 id = profiles.Add({999, QStringLiteral("O'Brien"), QString()});
    EXPECT_NE(id, 999);
    const TProfileData stored = profiles.GetProfile(id);
    EXPECT_EQ(stored.id, id);
    EXPECT_EQ(stored.name, QStringLiteral("O'Brien"));
    EXPECT_EQ(stored.description, QString());
    EXPECT_EQ(db->Query(QStringLiteral("SELECT description FROM qm_profiles WHERE id=%1;").arg(id))->GetAsString(0, 0),
              QString()); // empty text, not NULL: read the same either way, but stored as ''

    TAutoFillManager fields(*db, id);
    // A new profile gets one field for each of the 14 defaults, in the order listed below, and
    // every value is NULL.
    ASSERT_EQ(fields.Count(), 14);
    QStringList controls;
    for (int i = 0; i < fields.Count(); ++i) {
        const TAutoFillData f = fields.GetAutoFillItem(i);
        controls << f.control_name;
        EXPECT_EQ(f.tag_value, QString());
        EXPECT_FALSE(f.tag_name.isEmpty());
        EXPECT_FALSE(f.disp_name.isEmpty());
    }
    EXPECT_EQ(controls, QStringList({"edFirstName", "edLastName", "edJobTitle", "edCompany", "edCountry", "edState",
                                     "edCity", "edAddress", "edZip", "edPhone", "edPhoneExt", "edFax", "edEmail",
                                     "edWebsiteURL"}));
    EXPECT_EQ(db->Query(QStringLiteral("SELECT COUNT(*) FROM qm_profile_autofill WHERE id_profile=%1 AND tag_value IS NULL;")
                            .arg(id))->GetAsInt(0, 0),
              14);
    EXPECT_EQ(TCustomFieldsManager(*db, id).Count(), 0);
}

TEST_F(ProfileStoreTest, IndexesOutsideTheListThrow)
{
    TProfilesManager profiles(*db);
    ASSERT_EQ(profiles.Count(), 1); // the sample
    EXPECT_EQ(profiles.GetProfileItem(0).name, QStringLiteral("Sample"));
    const QString invalid = QStringLiteral("Invalid index range!");
    // Indexes -1 and 1 are both out of range on a list of one profile.
    EXPECT_EQ(messageOf([&] { profiles.GetProfileItem(-1); }), invalid);
    EXPECT_EQ(messageOf([&] { profiles.GetProfileItem(1); }), invalid);
    EXPECT_EQ(messageOf([&] { profiles.SetProfileItem(1, {}); }), invalid);
    // Profile 77 has no fields, so index 0 is already out of range; the Sample has 14 custom
    // fields, so valid indexes are 0 to 13.
    EXPECT_EQ(messageOf([&] { TAutoFillManager(*db, 77).GetAutoFillItem(0); }), invalid);
    EXPECT_EQ(messageOf([&] { TCustomFieldsManager(*db, 1).GetCustomFieldItem(14); }), invalid);

    // Once the only profile is deleted, even index 0 is out of range, and the thrown type is
    // TPMException.
    profiles.Delete(1);
    EXPECT_EQ(messageOf([&] { profiles.GetProfileItem(0); }), invalid);
    EXPECT_THROW(profiles.GetProfileItem(0), TPMException);
}

TEST_F(ProfileStoreTest, ListedInCreationOrderAndEditedByIndex)
{
    TProfilesManager profiles(*db);
    const qint32 second = profiles.Add({0, QStringLiteral("Second"), QStringLiteral("d2")});
    profiles.Add({0, QStringLiteral("Third"), QString()});
    EXPECT_EQ(profiles.GetProfileItem(1).id, second);
    EXPECT_EQ(profiles.GetProfileItem(2).name, QStringLiteral("Third"));

    // The id 0 in the data is ignored: the profile changed is the one at index 1, which is the
    // profile `second`.
    profiles.SetProfileItem(1, {0, QStringLiteral("Renamed"), QStringLiteral("new")});
    EXPECT_EQ(profiles.GetProfile(second).name, QStringLiteral("Renamed"));
    EXPECT_EQ(profiles.GetDescription(second), QStringLiteral("new"));
    // Update, unlike SetProfileItem, finds the profile by the id inside the data.
    profiles.Update({second, QStringLiteral("Again"), QString()});
    EXPECT_EQ(profiles.GetProfileItem(1).name, QStringLiteral("Again"));
    EXPECT_EQ(profiles.GetDescription(12345), QString());
}

TEST_F(ProfileStoreTest, DeleteRemovesEverythingOfTheProfileOnly)
{
    TProfilesManager profiles(*db);
    const qint32 id = profiles.Add({0, QStringLiteral("Temp"), QString()});
    // A custom row is added first, so the checks below can show that deleting the profile removes
    // custom rows too.
    TCustomFieldsManager(*db, id).Add({0, 0, QStringLiteral("X"), QStringLiteral("1")});
    profiles.Delete(id);
    // A missing profile comes back with id -1 and an empty name.
    EXPECT_EQ(profiles.GetProfile(id).id, -1);
    EXPECT_EQ(profiles.GetProfile(id).name, QString());
    EXPECT_EQ(rows(QStringLiteral("qm_profile_autofill"), id), 0);
    EXPECT_EQ(rows(QStringLiteral("qm_profile_custom"), id), 0);
    EXPECT_EQ(rows(QStringLiteral("qm_profile_autofill"), 1), 14); // the sample stays
    EXPECT_EQ(rows(QStringLiteral("qm_profile_custom"), 1), 14);
}

TEST_F(ProfileStoreTest, AutoFillFieldsAreChangedByControlAndRow)
{
    TAutoFillManager fields(*db, 1);
    fields.Update(QStringLiteral("edCity"), QStringLiteral("Leeds"));
    // An unknown control changes nothing and throws nothing.
    fields.Update(QStringLiteral("edNoSuchControl"), QStringLiteral("ignored"));
    // Index 6 is edCity in the order of the defaults.
    const TAutoFillData city = fields.GetAutoFillItem(6);
    EXPECT_EQ(city.control_name, QStringLiteral("edCity"));
    EXPECT_EQ(city.tag_value, QStringLiteral("Leeds"));
    fields.UpdateTagName(city.id, QStringLiteral("Town"));
    EXPECT_EQ(fields.GetAutoFillItem(6).tag_name, QStringLiteral("Town"));

    // Another profile's rows are out of reach.
    TAutoFillManager(*db, 2).UpdateTagName(city.id, QStringLiteral("Nope"));
    TAutoFillManager(*db, 2).Update(QStringLiteral("edCity"), QStringLiteral("Nope"));
    EXPECT_EQ(fields.GetAutoFillItem(6).tag_name, QStringLiteral("Town"));
    EXPECT_EQ(fields.GetAutoFillItem(6).tag_value, QStringLiteral("Leeds"));
}

TEST_F(ProfileStoreTest, CustomFieldsBelongToTheirProfile)
{
    TProfilesManager profiles(*db);
    const qint32 other = profiles.Add({0, QStringLiteral("Other"), QString()});
    TCustomFieldsManager mine(*db, 1), theirs(*db, other);
    // The passed id and profile are ignored; the row goes to `other` and gets a new id.
    theirs.Add({555, 1, QStringLiteral("Code"), QStringLiteral("X1")}); // id and profile_id are ignored
    const TCustomFieldData added = theirs.GetCustomFieldItem(0);
    EXPECT_EQ(added.tag_value, QStringLiteral("X1"));
    EXPECT_NE(added.id, 555);

    // Deleting through another profile's manager does nothing, so the field is still counted in
    // `theirs`.
    mine.Delete(added.id);
    EXPECT_EQ(theirs.Count(), 1);
    EXPECT_EQ(mine.GetByID(added.id).id, -1);
    // An update through the wrong profile is ignored in the same way.
    mine.Update(added.id, QStringLiteral("Hijack"), QString());
    EXPECT_EQ(theirs.GetByID(added.id).tag_name, QStringLiteral("Code"));

    theirs.Update(added.id, QStringLiteral("Code2"), QStringLiteral("X2"));
    EXPECT_EQ(theirs.GetByID(added.id).tag_name, QStringLiteral("Code2"));
    theirs.Delete(added.id);
    EXPECT_EQ(theirs.GetByID(added.id).id, -1);
    EXPECT_EQ(theirs.Count(), 0);
}

TEST_F(ProfileStoreTest, AutoFillTagsAreSortedAndWithoutDuplicates)
{
    TProfilesManager profiles(*db);
    EXPECT_TRUE(profiles.GetAutoFillTags(4242).isEmpty());

    const qint32 id = profiles.Add({0, QStringLiteral("Tags"), QString()});
    TAutoFillManager fields(*db, id);
    fields.Update(QStringLiteral("edFirstName"), QStringLiteral("Ann"));
    TCustomFieldsManager custom(*db, id);
    custom.Add({0, 0, QStringLiteral("FirstName"), QStringLiteral("Ann")});   // same pair: once
    custom.Add({0, 0, QStringLiteral("LastName"), QStringLiteral("Zed")});    // after the empty value
    custom.Add({0, 0, QStringLiteral("FirstName"), QStringLiteral("Anna")});  // different value: both
    custom.Add({0, 0, QStringLiteral("aardvark"), QStringLiteral("lower")});  // byte order: after capitals

    const TAutoFillTags tags = profiles.GetAutoFillTags(id);
    // There are 14 autofill pairs (one with "Ann", 13 empty) plus 4 custom pairs, 18 in all. The
    // repeated FirstName=Ann appears once, which leaves 17.
    ASSERT_EQ(tags.size(), 17);
    QStringList seen;
    for (const TTagData &t : tags)
        seen << t.tag_name + QLatin1Char('=') + t.tag_value;
    EXPECT_EQ(seen.mid(0, 3), QStringList({"Address=", "City=", "Company="}));
    // Pairs are ordered by name and then by value, with an empty value first. So LastName= comes
    // before LastName=Zed at index 10, and the lowercase "aardvark" sorts after every capital.
    EXPECT_EQ(seen.mid(6, 4), QStringList({"FirstName=Ann", "FirstName=Anna", "JobTitle=", "LastName="}));
    EXPECT_EQ(seen[10], QStringLiteral("LastName=Zed"));
    EXPECT_EQ(seen.last(), QStringLiteral("aardvark=lower"));
}

TEST_F(ProfileStoreTest, TextsAreStoredAndReadBackUnchanged)
{
    // The texts cover quotes, SQL fragments, control characters, embedded NULs (fromUtf8 with size
    // 9 keeps them), characters outside the BMP, a 100000-character text, and leading and trailing
    // spaces.
    const QString texts[] = {
        QStringLiteral("O'Brien"),
        QStringLiteral("'); DROP TABLE qm_profiles; --"),
        QStringLiteral("a;b -- c /* d */ \"e\""),
        QStringLiteral("line1\nline2\r\nline3\ttab\x01\x1f\x7f"),
        QString::fromUtf8("\0in\0side\0", 9),
        QString::fromUtf8("emoji 😀👍🏽 and ünïcödé ЖЖ 中文"),
        QString(100000, QLatin1Char('x')) + QStringLiteral("'end"),
        QStringLiteral("''"),
        QStringLiteral("   padded   "),
    };
    TProfilesManager profiles(*db);
    for (const QString &text : texts) {
        const qint32 id = profiles.Add({0, text, text});
        const TProfileData back = profiles.GetProfile(id);
        EXPECT_EQ(back.name, text);
        EXPECT_EQ(back.description, text);

        TAutoFillManager fields(*db, id);
        fields.Update(QStringLiteral("edCompany"), text);
        // Index 3 is edCompany in the order of the defaults.
        EXPECT_EQ(fields.GetAutoFillItem(3).tag_value, text);

        TCustomFieldsManager custom(*db, id);
        custom.Add({0, 0, text, text});
        const TCustomFieldData field = custom.GetCustomFieldItem(0);
        EXPECT_EQ(field.tag_name, text);
        EXPECT_EQ(field.tag_value, text);
        custom.Update(field.id, text + text, text);
        EXPECT_EQ(custom.GetByID(field.id).tag_name, text + text);
    }
    // The count is the Sample plus one profile for each text.
    EXPECT_EQ(profiles.Count(), 1 + int(std::size(texts)));
    EXPECT_EQ(profiles.GetProfileItem(0).name, QStringLiteral("Sample"));
}

// Adding and deleting a profile is all or nothing.
TEST_F(ProfileStoreTest, FailedAddOrDeleteLeavesNothingHalfDone)
{
    TProfilesManager profiles(*db);
    const qint32 kept = profiles.Add({0, QStringLiteral("Kept"), QString()});

    // Add needs qm_profile_autofill_default, so renaming that table makes Add fail. The count of 2
    // (the Sample and Kept) shows no profile row was left behind.
    db->Execute(QStringLiteral("ALTER TABLE qm_profile_autofill_default RENAME TO moved;"));
    EXPECT_EQ(messageOf([&] { profiles.Add({0, QStringLiteral("Half"), QString()}); }),
              QStringLiteral("no such table: qm_profile_autofill_default"));
    EXPECT_EQ(profiles.Count(), 2);
    db->Execute(QStringLiteral("ALTER TABLE moved RENAME TO qm_profile_autofill_default;"));

    // With qm_profile_custom renamed, Delete fails, and both the profile and its 14 autofill rows
    // must remain.
    db->Execute(QStringLiteral("ALTER TABLE qm_profile_custom RENAME TO moved;"));
    EXPECT_EQ(messageOf([&] { profiles.Delete(kept); }), QStringLiteral("no such table: qm_profile_custom"));
    EXPECT_EQ(profiles.GetProfile(kept).name, QStringLiteral("Kept"));
    EXPECT_EQ(rows(QStringLiteral("qm_profile_autofill"), kept), 14);
    db->Execute(QStringLiteral("ALTER TABLE moved RENAME TO qm_profile_custom;"));

    // Inside a transaction of the caller's, a failed Add undoes only itself.
    db->Execute(QStringLiteral("BEGIN;"));
    // This change sits in the caller's open transaction. It must survive both the failed Add and
    // the COMMIT, which shows the Add rolled back only its own work.
    profiles.Update({kept, QStringLiteral("Changed"), QString()});
    db->Execute(QStringLiteral("ALTER TABLE qm_profile_autofill RENAME TO moved;"));
    EXPECT_THROW(profiles.Add({0, QStringLiteral("Half"), QString()}), ESQLiteError);
    db->Execute(QStringLiteral("ALTER TABLE moved RENAME TO qm_profile_autofill; COMMIT;"));
    EXPECT_EQ(profiles.Count(), 2);
    EXPECT_EQ(profiles.GetProfile(kept).name, QStringLiteral("Changed"));
}

TEST_F(ProfileStoreTest, LockedDatabaseChangesNothing)
{
    TProfilesManager profiles(*db);
    // A second connection made through the raw SQLite API takes an exclusive lock on the same
    // file.
    sqlite3 *other = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr), SQLITE_OK);
    const QString busy = QStringLiteral("unknown: database is locked");
    EXPECT_EQ(messageOf([&] { profiles.Add({0, QStringLiteral("New"), QString()}); }), busy);
    EXPECT_EQ(messageOf([&] { profiles.Delete(1); }), busy);
    // Count failing too shows that the exclusive lock blocks even reads here.
    EXPECT_EQ(messageOf([&] { profiles.Count(); }), busy);
    sqlite3_exec(other, "COMMIT;", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    EXPECT_EQ(profiles.Count(), 1);
    EXPECT_EQ(rows(QStringLiteral("qm_profile_autofill"), 1), 14);
    // After the lock is released, the Sample's 14 autofill and 14 custom pairs give 28, so the
    // failed calls changed nothing.
    EXPECT_EQ(profiles.GetAutoFillTags(1).size(), 28);
}

} // namespace
