#include "profiles/profile_tag_values.h"

#include "profiles/profile_database.h"
#include "profiles/profiles_manager.h"
#include "profiles/sql_quote.h"
#include "profiles/sqlite_db.h"
#include "profiles/sqlite_result.h"

namespace {

qint32 findProfile(TSQLiteDB &db, const QString &nameOrId)
{
    bool isNumber = false;
    const qint32 id = nameOrId.trimmed().toInt(&isNumber);
    if (isNumber && id > 0 && TProfilesManager(db).GetProfile(id).id > 0)
        return id;
    const QString quoted = QuoteSQLText(nameOrId);
    for (const QString &condition : {QStringLiteral("name=") + quoted,
                                     QStringLiteral("name=") + quoted + QStringLiteral(" COLLATE ANSICmp")}) {
        const auto r = db.Query(QStringLiteral("SELECT id FROM qm_profiles WHERE ") + condition
                                + QStringLiteral(" ORDER BY id LIMIT 1;"));
        if (r->RowCount() > 0)
            return r->GetAsInt(0, 0);
    }
    return 0;
}

} // namespace

QList<QPair<QString, QString>> profileTagValues(const QString &dbPath, const QString &profileNameOrId)
{
    const std::unique_ptr<TSQLiteDB> db = openProfileDatabase(dbPath);
    const qint32 id = findProfile(*db, profileNameOrId);
    if (id <= 0)
        throw TPMException(QStringLiteral("No profile \"%1\" in the profile database \"%2\".")
                               .arg(profileNameOrId, dbPath));
    QList<QPair<QString, QString>> pairs;
    for (const TTagData &tag : TProfilesManager(*db).GetAutoFillTags(id))
        pairs.append({tag.tag_name, tag.tag_value});
    return pairs;
}
