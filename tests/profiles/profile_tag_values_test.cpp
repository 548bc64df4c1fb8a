// A profile's pairs for the command line, from a database that may not exist yet.

#include "profiles/profile_data.h"
#include "profiles/profile_tag_values.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using Pairs = QList<QPair<QString, QString>>;

TEST(ProfileTagValues, MissingDatabaseIsMadeWithTheSampleProfile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("fresh/qmere_db.db"));
    ASSERT_FALSE(QFile::exists(path));

    const Pairs pairs = profileTagValues(path, QStringLiteral("Sample"));
    EXPECT_TRUE(QFile::exists(path));
    ASSERT_EQ(pairs.size(), 16); // fourteen auto-fill fields and two custom ones
    // Ordered by tag name.
    EXPECT_EQ(pairs.first(), qMakePair(QStringLiteral("Address"), QStringLiteral("12 Example Street")));
    EXPECT_TRUE(pairs.contains(qMakePair(QStringLiteral("FirstName"), QStringLiteral("Alex"))));
    EXPECT_TRUE(pairs.contains(qMakePair(QStringLiteral("Department"), QStringLiteral("Purchasing"))));

    // The same profile by id, and by name in other letter case.
    EXPECT_EQ(profileTagValues(path, QStringLiteral("1")), pairs);
    EXPECT_EQ(profileTagValues(path, QStringLiteral("sAMPLE")), pairs);
}

TEST(ProfileTagValues, UnknownProfileIsNamedInTheError)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("qmere_db.db"));
    for (const QString &name : {QStringLiteral("Nobody"), QStringLiteral("42"), QStringLiteral("x' OR '1'='1")}) {
        try {
            profileTagValues(path, name);
            ADD_FAILURE() << "no error for " << name.toStdString();
        } catch (const TPMException &e) {
            EXPECT_TRUE(e.message().contains(QLatin1Char('"') + name + QLatin1Char('"'))) << e.what();
        }
    }
}

} // namespace
