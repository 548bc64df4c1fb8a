/*
 * Lists, finds, adds, changes and deletes one profile's qm_profile_custom rows through TSQLiteDB,
 * with one SQL statement per call and text quoted by QuoteSQLText. Every statement carries an
 * id_profile condition or value, so a manager only sees and changes its own profile's rows.
 * fieldFromRow turns a result row into TCustomFieldData.
 */
#include "profiles/custom_fields_manager.h"

#include "profiles/sql_quote.h"
#include "profiles/sqlite_db.h"
#include "profiles/sqlite_result.h"

namespace {

// profile_id is left at 0 because none of the selects here read id_profile.
TCustomFieldData fieldFromRow(const TSQLiteResult &r, int row)
{
    return {r.GetAsIntByName(QStringLiteral("id"), row), 0,
            r.GetAsStringByName(QStringLiteral("tag_name"), row),
            r.GetAsStringByName(QStringLiteral("tag_value"), row)};
}

} // namespace

int TCustomFieldsManager::Count() const
{
    return FDB.Query(QStringLiteral("SELECT COUNT(*) as cnt FROM qm_profile_custom WHERE id_profile=")
                     + pid() + QStringLiteral(";"))
        ->GetAsIntByName(QStringLiteral("cnt"), 0);
}

TCustomFieldData TCustomFieldsManager::GetCustomFieldItem(int index) const
{
    // The index is checked against a separate COUNT query first, and is then used as the row
    // position in the full select's result.
    checkItemIndex(index, Count());
    const auto r = FDB.Query(QStringLiteral("SELECT id, tag_name, tag_value FROM qm_profile_custom WHERE id_profile=")
                             + pid() + QStringLiteral(";"));
    return fieldFromRow(*r, index);
}

TCustomFieldData TCustomFieldsManager::GetByID(qint32 id) const
{
    const auto r = FDB.Query(QStringLiteral("SELECT id, tag_name, tag_value FROM qm_profile_custom WHERE (id_profile=")
                             + pid() + QStringLiteral(") AND (id=") + QString::number(id) + QStringLiteral(");"));
    // No row means the id is unknown or belongs to another profile, and the returned id -1 tells
    // the caller so.
    if (r->RowCount() == 0)
        return {-1, 0, QString(), QString()};
    return fieldFromRow(*r, 0);
}

void TCustomFieldsManager::Add(const TCustomFieldData &data)
{
    // The id column is left out of this INSERT, and nothing is returned that gives the new row's
    // id.
    FDB.Execute(QStringLiteral("INSERT INTO qm_profile_custom (id_profile, tag_name, tag_value) VALUES(")
                + pid() + QStringLiteral(", ") + QuoteSQLText(data.tag_name) + QStringLiteral(", ")
                + QuoteSQLText(data.tag_value) + QStringLiteral(");"));
}

void TCustomFieldsManager::Delete(qint32 id)
{
    FDB.Execute(QStringLiteral("DELETE FROM qm_profile_custom WHERE (id=") + QString::number(id)
                + QStringLiteral(") AND (id_profile=") + pid() + QStringLiteral(");"));
}

void TCustomFieldsManager::Update(qint32 id, const QString &tag_name, const QString &tag_value)
{
    // Name and value are both overwritten at once. An id that belongs to another profile matches
    // nothing.
    FDB.Execute(QStringLiteral("UPDATE qm_profile_custom SET tag_name=") + QuoteSQLText(tag_name)
                + QStringLiteral(", tag_value=") + QuoteSQLText(tag_value) + QStringLiteral(" WHERE (id_profile=")
                + pid() + QStringLiteral(") AND (id=") + QString::number(id) + QStringLiteral(");"));
}
