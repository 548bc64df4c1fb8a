/*
 * Every read and write goes through the owning range. A read takes the whole CharFormat of the
 * range's first character and picks one field. A write fills one field of an otherwise empty
 * FormatChange, so SetFormat leaves every other property as it is.
 */
#include "engine/word/word_font.h"

#include "engine/word/word_document.h"

#include "common/qm_error.h"

#include <cmath>

CharFormat WordFont::format() const
{
    return m_range->Format();
}

void WordFont::change(const FormatChange &change)
{
    m_range->SetFormat(change);
}

QString WordFont::Name() const { return format().name; }
double WordFont::Size() const { return format().points(); }
int WordFont::Bold() const { return format().bold ? 1 : 0; }
int WordFont::Italic() const { return format().italic ? 1 : 0; }
int WordFont::StrikeThrough() const { return format().strike ? 1 : 0; }
int WordFont::Underline() const { return format().underline ? 1 : 0; }
quint32 WordFont::Color() const { return format().color; }

void WordFont::SetName(const QString &name)
{
    FormatChange c;
    c.name = name;
    change(c);
}

void WordFont::SetSize(double points)
{
    // The test is negated so that NaN fails it too and is rejected.
    if (!(points >= 1.0 && points <= 1638.0))
        throw QmError(QStringLiteral("The font size %1 is outside 1 to 1638 points.").arg(points));
    FormatChange c;
    // Example: 10.25 points gives lround(20.5) = 21 half points, stored as 10.5 points.
    c.halfPoints = int(std::lround(points * 2.0));
    change(c);
}

void WordFont::SetBold(int value)
{
    FormatChange c;
    c.bold = value != 0;
    change(c);
}

void WordFont::SetItalic(int value)
{
    FormatChange c;
    c.italic = value != 0;
    change(c);
}

void WordFont::SetStrikeThrough(int value)
{
    FormatChange c;
    c.strike = value != 0;
    change(c);
}

void WordFont::SetUnderline(int value)
{
    FormatChange c;
    c.underline = value != 0;
    change(c);
}

void WordFont::SetColor(quint32 color)
{
    FormatChange c;
    c.color = color;
    change(c);
}
