#include "profiles/profile_database.h"

#include "common/program_folder.h"
#include "common/qm_error.h"
#include "profiles/sqlite_db.h"
#include "profiles/sqlite_error.h"
#include "profiles/sqlite_transaction.h"
#include "settings/qm_options.h"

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
    // so that a failure never leaves a half-made database at `path`. The
    // temporary file is created owner-only, and the database keeps that mode:
    // it holds names, addresses and telephone numbers.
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
}

std::unique_ptr<TSQLiteDB> openProfileDatabase(const QString &path)
{
    if (path.isEmpty())
        throw ESQLiteError(QStringLiteral("No profile database file is set."));
    if (!QFileInfo::exists(path))
        throw ESQLiteError(QStringLiteral("The profile database \"%1\" does not exist.").arg(path));
    return std::make_unique<TSQLiteDB>(path, true);
}

std::unique_ptr<TSQLiteDB> openConfiguredProfileDatabase(TQMOptions &options)
{
    const QString path = options.DBPath();
    const QFileInfo file(path);
    const bool isDefault = file.absoluteFilePath()
                        == QFileInfo(programFolder() + defaultDatabaseFileName()).absoluteFilePath();
    // An empty file is what SQLite leaves where it was pointed at a missing one.
    if (isDefault && (!file.exists() || (file.isFile() && file.size() == 0)))
        createProfileDatabase(path);
    return openProfileDatabase(path);
}
