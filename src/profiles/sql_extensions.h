#pragma once
// The collation and SQL functions the program adds to a connection:
// ANSICmp, HasText, StrEqu, StrLen, StrPos, StrLeft, StrRight, StrMid,
// StrTrim, StrTrimLeft, StrTrimRight, MatchMask, MatchMaskText, MatchMaskEx,
// and its own lower, upper and glob in place of SQLite's. Comparisons and
// case follow the user's locale; lengths and positions count characters.

struct sqlite3;

// Registration failures are ignored: that function is then simply missing.
void registerSQLExtensions(sqlite3 *db);
