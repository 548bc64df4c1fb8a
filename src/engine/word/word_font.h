#pragma once
// The character format of a range, as the word processor's Font object:
// reading gives the first character's effective format, writing sets the
// property on the whole range and keeps every other one.

#include "engine/word/char_format.h"

#include <QString>
#include <QtGlobal>

class WordRange;

class WordFont {
public:
    QString Name() const;
    void SetName(const QString &name);

    // Points, to the half point; 1 to 1638.
    double Size() const;
    void SetSize(double points);

    // 1 set, 0 not set; writing any non-zero value sets.
    int Bold() const;
    void SetBold(int value);
    int Italic() const;
    void SetItalic(int value);
    int StrikeThrough() const;
    void SetStrikeThrough(int value);
    int Underline() const;
    void SetUnderline(int value);

    // 32-bit colour, red in the low byte; 0xFF000000 is automatic.
    quint32 Color() const;
    void SetColor(quint32 color);

private:
    friend class WordRange;
    explicit WordFont(WordRange *range) : m_range(range) {}
    CharFormat format() const;
    void change(const FormatChange &change);

    WordRange *m_range;
};
