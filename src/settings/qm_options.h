#pragma once
// The program's settings (tag brackets, merge default, database path,
// template catalogs), kept in the registry stand-in and written at once.

#include <QString>

class TQMOptions {
public:
    TQMOptions();
    ~TQMOptions();

    QString LeftBracket() const { return FLeftBracket; }
    void SetLeftBracket(const QString &value);
    QString RightBracket() const { return FRightBracket; }
    void SetRightBracket(const QString &value);

private:
    QString FLeftBracket;
    QString FRightBracket;
};

// The program-wide options store that core code reads. Until one is
// installed, a default instance is made on first use.
TQMOptions &QMOptions();

// Installs `options` (not owned; nullptr restores the default) and returns
// the previous one.
TQMOptions *installQMOptions(TQMOptions *options);
