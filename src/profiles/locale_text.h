#pragma once
// Comparison and case mapping of text in the user's locale (ICU), as the SQL
// functions and the wildcard matcher use them.

#include <QString>

// -1, 0 or 1, ignoring letter case (accents still count).
int localeCompareIgnoreCase(const QString &a, const QString &b);
QString localeUpper(const QString &text);
QString localeLower(const QString &text);
