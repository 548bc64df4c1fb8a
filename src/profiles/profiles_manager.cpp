/*
 * Manages the qm_profiles table together with each profile's qm_profile_autofill and
 * qm_profile_custom rows, building every SQL statement from numbers and from text quoted by
 * QuoteSQLText. Adding a profile copies the default auto-fill rows to it, and deleting one removes
 * its rows from all three tables. Each of these runs inside a TSQLiteTransaction that is committed
 * at the end. The positional getters check the index against Count and then pick the row by its
 * position in a full select.
 */
#include "profiles/profiles_manager.h"

#include "profiles/sql_quote.h"
#include "profiles/sqlite_db.h"
#include "profiles/sqlite_result.h"
#include "profiles/sqlite_transaction.h"

namespace {

TProfileData profileFromRow(const TSQLiteResult &r, int row)
{
    return {r.GetAsIntByName(QStringLiteral("id"), row),
            r.GetAsStringByName(QStringLiteral("name"), row),
            r.GetAsStringByName(QStringLiteral("description"), row)};
}

// Shared by SetProfileItem and Update. The id is a separate argument so that SetProfileItem can
// use the id it looked up instead of data.id.
QString updateStatement(qint32 id, const TProfileData &data)
{
    return QStringLiteral("UPDATE qm_profiles SET name=") + QuoteSQLText(data.name) + QStringLiteral(", ")
         + QStringLiteral("description=") + QuoteSQLText(data.description)
         + QStringLiteral(" WHERE id=") + QString::number(id) + QStringLiteral(";");
}

} // namespace

int TProfilesManager::Count() const
{
    return FDB.Query(QStringLiteral("SELECT COUNT(*) as cnt FROM qm_profiles;"))
        ->GetAsIntByName(QStringLiteral("cnt"), 0);
}

TProfileData TProfilesManager::GetProfileItem(int index) const
{
    checkItemIndex(index, Count());
    const auto r = FDB.Query(QStringLiteral("SELECT id, name, description FROM qm_profiles;"));
    return profileFromRow(*r, index);
}

void TProfilesManager::SetProfileItem(int index, const TProfileData &value)
{
    checkItemIndex(index, Count());
    // The index is turned into a row id by position, so value.id is ignored and the update goes by
    // the id found here.
    const qint32 id = FDB.Query(QStringLiteral("SELECT id FROM qm_profiles;"))
                          ->GetAsIntByName(QStringLiteral("id"), index);
    if (id >= 0)
        FDB.Execute(updateStatement(id, value));
}

TProfileData TProfilesManager::GetProfile(qint32 id) const
{
    const auto r = FDB.Query(QStringLiteral("SELECT id, name, description FROM qm_profiles WHERE id=")
                             + QString::number(id) + QStringLiteral(";"));
    if (r->RowCount() == 0)
        return {-1, QString(), QString()};
    return profileFromRow(*r, 0);
}

QString TProfilesManager::GetDescription(qint32 id) const
{
    return FDB.Query(QStringLiteral("SELECT description FROM qm_profiles WHERE id=")
                     + QString::number(id) + QStringLiteral(";"))
        ->GetAsStringByName(QStringLiteral("description"), 0);
}

qint32 TProfilesManager::Add(const TProfileData &data)
{
    // Both inserts run inside this transaction, and Commit is reached only when neither of them
    // threw.
    TSQLiteTransaction transaction(FDB);
    FDB.Execute(QStringLiteral("INSERT INTO qm_profiles (name, description) VALUES(")
                + QuoteSQLText(data.name) + QStringLiteral(", ") + QuoteSQLText(data.description)
                + QStringLiteral(");"));
    // LastRowid has to be read straight after the profile insert, because the next INSERT would
    // change it.
    const qint32 newId = qint32(FDB.LastRowid());
    // Each default row is copied with the new profile's id and a NULL tag_value, so a new profile
    // starts with every auto-fill field unfilled.
    FDB.Execute(QStringLiteral("INSERT INTO qm_profile_autofill (id, id_profile, int_name, disp_name, "
                               "tag_name, tag_value, control_name) SELECT NULL, ")
                + QString::number(newId)
                + QStringLiteral(", int_name, disp_name, tag_name, NULL, control_name FROM ")
                + QStringLiteral("qm_profile_autofill_default") + QStringLiteral(";"));
    transaction.Commit();
    return newId;
}

void TProfilesManager::Update(const TProfileData &data)
{
    FDB.Execute(updateStatement(data.id, data));
}

void TProfilesManager::Delete(qint32 id)
{
    const QString pid = QString::number(id);
    TSQLiteTransaction transaction(FDB);
    // The three deletes commit together. A table with no rows for this id simply loses nothing.
    FDB.Execute(QStringLiteral("DELETE FROM qm_profiles WHERE id=") + pid + QStringLiteral(";"));
    FDB.Execute(QStringLiteral("DELETE FROM qm_profile_autofill WHERE id_profile=") + pid + QStringLiteral(";"));
    FDB.Execute(QStringLiteral("DELETE FROM qm_profile_custom WHERE id_profile=") + pid + QStringLiteral(";"));
    transaction.Commit();
}

TAutoFillTags TProfilesManager::GetAutoFillTags(qint32 profileID) const
{
    const QString pid = QString::number(profileID);
    // UNION drops rows whose name and value are both equal, so a custom pair that repeats an
    // auto-fill pair appears once. The \r\n only separates the two selects in the SQL text.
    const auto r = FDB.Query(
        QStringLiteral("SELECT tag_name, tag_value FROM qm_profile_autofill WHERE id_profile=") + pid
        + QStringLiteral("\r\n") + QStringLiteral("UNION\r\n")
        + QStringLiteral("SELECT tag_name, tag_value FROM qm_profile_custom WHERE id_profile=") + pid
        + QStringLiteral(";"));
    TAutoFillTags tags;
    for (int row = 0; row < r->RowCount(); ++row)
        tags.append({r->GetAsStringByName(QStringLiteral("tag_name"), row),
                     r->GetAsStringByName(QStringLiteral("tag_value"), row)});
    return tags;
}
