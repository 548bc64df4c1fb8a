#pragma once
// Helpers of the profile tests: a database file in a temporary folder, the
// expected text of an ESQLiteError, and running code as an unprivileged user.

#include "profiles/sqlite_error.h"

#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

// The message of the ESQLiteError that `f` throws; fails the test when it
// throws nothing or something else.
QString sqliteErrorOf(const std::function<void()> &f);

// Runs `body` where file permissions are enforced: in a child process as
// user "nobody" when the tests run as root. `body` returns an empty text on
// success, else what went wrong.
void runUnprivileged(const std::function<QString()> &body);

// A temporary folder that an unprivileged user may enter.
class OpenTemporaryDir : public QTemporaryDir {
public:
    OpenTemporaryDir();
};
