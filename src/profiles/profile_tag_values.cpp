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

// The first profile (by id) whose name equals `name`, or differs from it
// only in letter case. The database's collation finds the candidates; it
// also passes over control and other ignorable characters, which here count.
qint32 profileNamed(TSQLiteDB &db, const QString &name, Qt::CaseSensitivity cs)
{
    const auto r = db.Query(QStringLiteral("SELECT id, name FROM qm_profiles WHERE name=")
                            + QuoteSQLText(name) + QStringLiteral(" COLLATE ANSICmp ORDER BY id;"));
    for (int row = 0; row < r->RowCount(); ++row)
        if (QString::compare(r->GetAsString(1, row), name, cs) == 0)
            return r->GetAsInt(0, row);
    return 0;
}

} // namespace

qint32 findProfile(TSQLiteDB &db, const QString &nameOrId)
{
    return namingTheFile<qint32>(db, [&]() -> qint32 {
        for (const Qt::CaseSensitivity cs : {Qt::CaseSensitive, Qt::CaseInsensitive}) {
            if (const qint32 id = profileNamed(db, nameOrId, cs); id > 0)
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
