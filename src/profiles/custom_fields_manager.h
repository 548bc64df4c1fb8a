#pragma once
// The custom tag/value pairs of one profile: list, find, add, change, delete.

#include "profiles/profile_data.h"

class TSQLiteDB;

class TCustomFieldsManager {
public:
    TCustomFieldsManager(TSQLiteDB &db, qint32 profile_id) : FDB(db), FProfileID(profile_id) {}

    int Count() const;
    // Fields in creation order (profile_id not filled); an index outside
    // 0..Count-1 throws TPMException "Invalid index range!".
    TCustomFieldData GetCustomFieldItem(int index) const;
    // id -1 when this profile has no such field.
    TCustomFieldData GetByID(qint32 id) const;
    // Adds to this manager's profile (Data.id and Data.profile_id are ignored).
    void Add(const TCustomFieldData &data);
    // Only fields of this manager's profile are touched.
    void Delete(qint32 id);
    void Update(qint32 id, const QString &tag_name, const QString &tag_value);

private:
    QString pid() const { return QString::number(FProfileID); }

    TSQLiteDB &FDB;
    qint32 FProfileID;
};
