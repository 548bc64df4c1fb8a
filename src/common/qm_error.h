#pragma once
// Base of every error the program raises: a std::runtime_error whose text is
// the message the user sees.

#include <QString>
#include <stdexcept>

class QmError : public std::runtime_error {
public:
    explicit QmError(const QString &message)
        : std::runtime_error(message.toStdString()) {}

    QString message() const { return QString::fromUtf8(what()); }
};
