#pragma once
// Quoting of text values for SQL built by concatenation.

#include <QString>

// `value` as an SQL string literal: single quotes around it, every single
// quote inside doubled; empty text gives ''. A value holding U+0000, which a
// literal cannot carry, comes back as a parenthesised concatenation of
// literals and char(0), so that it is stored whole.
QString QuoteSQLText(const QString &value);
