/*
 * Reads and changes one profile's qm_profile_autofill rows by building SQL text, with numbers
 * written through QString::number and text quoted by QuoteSQLText. Every call queries the database
 * afresh, so nothing is kept between calls.
 */
#include "profiles/autofill_manager.h"

#include "profiles/sql_quote.h"
#include "profiles/sqlite_db.h"
#include "profiles/sqlite_result.h"

int TAutoFillManager::Count() const
{
    return FDB.Query(QStringLiteral("SELECT COUNT(*) as cnt FROM qm_profile_autofill WHERE id_profile=")
                     + pid() + QStringLiteral(";"))
        ->GetAsIntByName(QStringLiteral("cnt"), 0);
}

TAutoFillData TAutoFillManager::GetAutoFillItem(int index) const
{
    // The index is checked against a separate COUNT query before the full select, and is then used
    // as the row's position in that select's result.
    checkItemIndex(index, Count());
    const auto r = FDB.Query(QStringLiteral("SELECT id, int_name, disp_name, tag_name, tag_value, control_name "
                                            "FROM qm_profile_autofill WHERE id_profile=")
                             + pid() + QStringLiteral(";"));
    return {r->GetAsIntByName(QStringLiteral("id"), index),
            r->GetAsStringByName(QStringLiteral("int_name"), index),
            r->GetAsStringByName(QStringLiteral("disp_name"), index),
            r->GetAsStringByName(QStringLiteral("tag_name"), index),
            r->GetAsStringByName(QStringLiteral("tag_value"), index),
            r->GetAsStringByName(QStringLiteral("control_name"), index)};
}

void TAutoFillManager::Update(const QString &control_name, const QString &tag_value)
{
    // Matches by control name, so every row of this profile that has that control name gets the
    // new value.
    FDB.Execute(QStringLiteral("UPDATE qm_profile_autofill SET tag_value=") + QuoteSQLText(tag_value)
                + QStringLiteral(" WHERE (id_profile=") + pid() + QStringLiteral(") AND (control_name=")
                + QuoteSQLText(control_name) + QStringLiteral(");"));
}

void TAutoFillManager::UpdateTagName(qint32 row_id, const QString &tag_name)
{
    // row_id is the table's own id column, as GetAutoFillItem returns it. The id_profile condition
    // means a row of another profile is left untouched.
    FDB.Execute(QStringLiteral("UPDATE qm_profile_autofill SET tag_name=") + QuoteSQLText(tag_name)
                + QStringLiteral(" WHERE (id_profile=") + pid() + QStringLiteral(") AND (id=")
                + QString::number(row_id) + QStringLiteral(");"));
}
