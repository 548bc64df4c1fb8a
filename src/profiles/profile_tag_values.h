#pragma once
// Filling tags from a profile: finding the profile a user named, and the
// pairs that filling from it applies. The command line and Auto Fill both
// fill through profileFillValues, so they skip the same pairs.

#include "profiles/profile_data.h"

#include <QString>

class TSQLiteDB;

// The id of the profile `nameOrId` names: a profile of exactly that name,
// else one whose name differs only in letter case, else the profile with
// that id. 0 when there is none. SQLite failures are raised as ESQLiteError
// naming the database file.
qint32 findProfile(TSQLiteDB &db, const QString &nameOrId);

// The profile's pairs in GetAutoFillTags's order, without those whose value
// is empty: a field never filled in the profile must not wipe a value given
// before it. SQLite failures are raised as ESQLiteError naming the database file.
TAutoFillTags profileFillValues(TSQLiteDB &db, qint32 profileId);
