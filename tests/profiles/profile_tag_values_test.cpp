// Finding the profile a user named, and the pairs that filling from it applies.

#include "profile_test_support.h"
#include "profiles/profile_database.h"
#include "profiles/profile_tag_values.h"
#include "profiles/sqlite_db.h"

#include <QTemporaryDir>

namespace {

// Every test starts from a freshly created database that holds the Sample profile.
class ProfileFill : public ::testing::Test {
protected:
    void SetUp() override
    {
        createProfileDatabase(path);
        db = openProfileDatabase(path);
    }

    QTemporaryDir dir;
    // path is initialised from dir, which works only because dir is declared before it.
    QString path = dir.filePath(QStringLiteral("qmere_db.db"));
    std::unique_ptr<TSQLiteDB> db;
};

TEST_F(ProfileFill, ANameComesBeforeItsLetterCaseAndBothBeforeAnId)
{
    // Sample is id 1.
    db->Execute(QStringLiteral("INSERT INTO qm_profiles (id, name, description) VALUES"
                               " (2, 'sample', ''), (3, '1', ''), (4, 'Ärger', '');"));
    // An exact name wins: "sample" gives 2, although Sample would match it without case. "SAMPLE"
    // has no exact match and falls back to 1. "1" is the name of profile 3 and so beats id 1,
    // while "2" names no profile and is taken as id 2. An id of 0 means that nothing was found.
    const QList<std::pair<QString, qint32>> cases = {
        {"Sample", 1}, {"sample", 2}, {"SAMPLE", 1}, {"1", 3}, {"2", 2}, {"ärger", 4},
        {"42", 0}, {"Nobody", 0}, {"x' OR '1'='1", 0},
        // Control, format and other characters a locale collation passes over are part of the name.
        {"Sam\x01ple", 0}, {"Sample\x07", 0}, {"Sam\u200Bple", 0}, {QStringLiteral("Sample") + QChar(0), 0},
        {"\u00ADsample", 0},
    };
    for (const auto &[name, id] : cases)
        EXPECT_EQ(findProfile(*db, name), id) << name.toStdString();
}

TEST_F(ProfileFill, PairsWithoutAValueAreLeftOut)
{
    // One autofill value is set to NULL, another to empty text, and a custom pair is added with an
    // empty value.
    db->Execute(QStringLiteral(
        "UPDATE qm_profile_autofill SET tag_value=NULL WHERE control_name='edFax';"
        "UPDATE qm_profile_autofill SET tag_value='' WHERE control_name='edPhoneExt';"
        "INSERT INTO qm_profile_custom (id_profile, tag_name, tag_value) VALUES (1, 'FirstName', '');"));
    const TAutoFillTags pairs = profileFillValues(*db, 1);
    QStringList names;
    for (const TTagData &pair : pairs) {
        EXPECT_FALSE(pair.tag_value.isEmpty()) << pair.tag_name.toStdString();
        names << pair.tag_name;
    }
    // The Sample has 14 autofill and 14 custom pairs, 28 in all. Taking away the two emptied
    // autofill values leaves 26, and the added empty custom pair is not counted either.
    EXPECT_EQ(pairs.size(), 26);
    EXPECT_EQ(names.count(QStringLiteral("FirstName")), 1);
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    // An unknown profile gives an empty list, not an error.
    EXPECT_TRUE(profileFillValues(*db, 99).isEmpty());
}

TEST_F(ProfileFill, DatabaseErrorsNameTheFile)
{
    // With the tables gone, both calls fail inside SQLite, and each message must quote the
    // database path along with SQLite's reason.
    db->Execute(QStringLiteral("DROP TABLE qm_profiles; DROP TABLE qm_profile_custom;"));
    for (const auto &call : std::initializer_list<std::function<void()>>{
             [&] { findProfile(*db, QStringLiteral("Sample")); },
             [&] { profileFillValues(*db, 1); }}) {
        const QString message = sqliteErrorOf(call);
        EXPECT_TRUE(message.contains(QLatin1Char('"') + path + QLatin1Char('"'))) << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("no such table"))) << message.toStdString();
    }
}

} // namespace
