#pragma once
// The program's wildcard matcher (SQL functions MatchMask, MatchMaskText,
// MatchMaskEx and the GLOB operator). In a mask, "*" matches any run of
// characters, "+" none or one, "?" exactly one, "[set]" / "[!set]" one
// character in / not in the set (members "c" or ranges "a-z", bounds in
// either order), and a backquote makes the next character literal. A match
// covers the whole text. Positions count characters (code points), from 1.
// Time is bounded by mask length times text length for any mask.

#include <QString>
#include <string_view>

// Without `caseSensitive`, mask and text are both case-folded first, each
// character to exactly one (simple case folding).
bool WildMatch(const QString &mask, const QString &text, bool caseSensitive);

// Matches mask characters maskStart..maskEnd against text characters
// textStart..textEnd; an end below 0 or beyond the length means the length,
// a start below 1 means 1.
bool WildMatchAt(const QString &mask, int maskStart, int maskEnd,
                 const QString &text, int textStart, int textEnd);
bool WildMatchAt(std::u32string_view mask, int maskStart, int maskEnd,
                 std::u32string_view text, int textStart, int textEnd);
