#pragma once
// The profile list of the database, and a profile's tag/value pairs for
// auto-fill. Keeps nothing between calls: every call runs its SQL.

#include "profiles/profile_data.h"

class TSQLiteDB;

class TProfilesManager {
public:
    explicit TProfilesManager(TSQLiteDB &db) : FDB(db) {}

    int Count() const;
    // Profiles in creation order; an index outside 0..Count-1 throws
    // TPMException "Invalid index range!".
    TProfileData GetProfileItem(int index) const;
    void SetProfileItem(int index, const TProfileData &value);
    // id -1 and empty texts when there is no such profile.
    TProfileData GetProfile(qint32 id) const;
    QString GetDescription(qint32 id) const;
    // Adds the profile with a copy of every default auto-fill row, all in one
    // transaction; returns the new id (Data.id is ignored).
    qint32 Add(const TProfileData &data);
    void Update(const TProfileData &data);
    // Removes the profile with its auto-fill and custom rows, all or nothing.
    void Delete(qint32 id);
    // The profile's auto-fill and custom pairs without duplicates, ordered by
    // tag name then value; NULL values read as empty text.
    TAutoFillTags GetAutoFillTags(qint32 profileID) const;

private:
    TSQLiteDB &FDB;
};
