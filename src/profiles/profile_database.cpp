#include "profiles/profile_database.h"

#include "common/qm_error.h"
#include "profiles/sqlite_db.h"
#include "profiles/sqlite_transaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cstdio>

namespace {

QString readResource(const QString &name)
{
    QFile file(QStringLiteral(":/profiles/") + name);
    if (!file.open(QIODevice::ReadOnly))
        throw QmError(QStringLiteral("The built-in profile database statements \"%1\" are missing.").arg(name));
    return QString::fromUtf8(file.readAll());
}

} // namespace

QString profileDatabaseSql()
{
    return readResource(QStringLiteral("schema.sql")) + QLatin1Char('\n')
         + readResource(QStringLiteral("autofill_defaults.sql")) + QLatin1Char('\n')
         + readResource(QStringLiteral("sample_profile.sql"));
}

void createProfileDatabase(const QString &path)
{
    const QString sql = profileDatabaseSql();
    const QFileInfo target(path);
    if (!QDir().mkpath(target.absolutePath()))
        throw QmError(QStringLiteral("Cannot create the folder of the profile database \"%1\".").arg(path));

    // Built under a temporary name beside the target and renamed when whole,
    // so that a failure never leaves a half-made database at `path`.
    QTemporaryFile temporary(target.absoluteFilePath() + QStringLiteral(".XXXXXX"));
    if (!temporary.open())
        throw QmError(QStringLiteral("Cannot create the profile database \"%1\".").arg(path));
    temporary.close();
    {
        TSQLiteDB db(temporary.fileName(), false);
        TSQLiteTransaction transaction(db);
        db.Execute(sql);
        transaction.Commit();
        db.Close();
    }
    if (std::rename(QFile::encodeName(temporary.fileName()).constData(),
                    QFile::encodeName(target.absoluteFilePath()).constData()) != 0)
        throw QmError(QStringLiteral("Cannot create the profile database \"%1\".").arg(path));
    temporary.setAutoRemove(false);
    QFile::setPermissions(target.absoluteFilePath(),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
}

std::unique_ptr<TSQLiteDB> openProfileDatabase(const QString &path)
{
    if (path.isEmpty())
        throw QmError(QStringLiteral("No profile database file is set."));
    const QFileInfo file(path);
    if (!file.exists() || (file.isFile() && file.size() == 0))
        createProfileDatabase(path);
    return std::make_unique<TSQLiteDB>(path, true);
}
