#pragma once
// The auto-fill fields of one profile: read them, set a field's value by its
// editor control, rename a field's tag.

#include "profiles/profile_data.h"

class TSQLiteDB;

class TAutoFillManager {
public:
    TAutoFillManager(TSQLiteDB &db, qint32 profile_id) : FDB(db), FProfileID(profile_id) {}

    int Count() const;
    // Fields in the order they were copied from the defaults; an index
    // outside 0..Count-1 throws TPMException "Invalid index range!".
    TAutoFillData GetAutoFillItem(int index) const;
    // A control name no field has changes nothing.
    void Update(const QString &control_name, const QString &tag_value);
    void UpdateTagName(qint32 row_id, const QString &tag_name);

private:
    QString pid() const { return QString::number(FProfileID); }

    TSQLiteDB &FDB;
    qint32 FProfileID;
};
