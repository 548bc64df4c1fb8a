#include "profiles/profile_tag_values.h"

#include "profiles/profiles_manager.h"
#include "profiles/sql_quote.h"
#include "profiles/sqlite_db.h"
#include "profiles/sqlite_error.h"
#include "profiles/sqlite_result.h"

#include <functional>

namespace {

// Runs `body`, giving an SQLite failure the name of the database file.
template <typename Result>
Result namingTheFile(TSQLiteDB &db, const std::function<Result()> &body)
{
    try {
        return body();
    } catch (const ESQLiteError &e) {
        throw ESQLiteError(QStringLiteral("The profile database \"%1\" cannot be read: %2")
                               .arg(db.FileName(), e.message()));
    }
}

qint32 firstProfileWhere(TSQLiteDB &db, const QString &condition)
{
    const auto r = db.Query(QStringLiteral("SELECT id FROM qm_profiles WHERE ") + condition
                            + QStringLiteral(" ORDER BY id LIMIT 1;"));
    return r->RowCount() > 0 ? r->GetAsInt(0, 0) : 0;
}

} // namespace

qint32 findProfile(TSQLiteDB &db, const QString &nameOrId)
{
    return namingTheFile<qint32>(db, [&]() -> qint32 {
        const QString quoted = QuoteSQLText(nameOrId);
        for (const QString &condition : {QStringLiteral("name=") + quoted,
                                         QStringLiteral("name=") + quoted + QStringLiteral(" COLLATE ANSICmp")}) {
            if (const qint32 id = firstProfileWhere(db, condition); id > 0)
                return id;
        }
        bool isNumber = false;
        const qint32 id = nameOrId.trimmed().toInt(&isNumber);
        if (isNumber && id > 0 && TProfilesManager(db).GetProfile(id).id > 0)
            return id;
        return 0;
    });
}

TAutoFillTags profileFillValues(TSQLiteDB &db, qint32 profileId)
{
    return namingTheFile<TAutoFillTags>(db, [&] {
        TAutoFillTags pairs = TProfilesManager(db).GetAutoFillTags(profileId);
        pairs.removeIf([](const TTagData &pair) { return pair.tag_value.isEmpty(); });
        return pairs;
    });
}
