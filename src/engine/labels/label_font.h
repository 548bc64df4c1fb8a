#pragma once
// The character format a tag's value receives: typeface, size (kept to the
// half point), style set and colour (32-bit, red in the low byte).

#include <QFlags>
#include <QString>
#include <QtGlobal>

enum class TFontStyle { Bold = 0x1, Italic = 0x2, Underline = 0x4, StrikeOut = 0x8 };
Q_DECLARE_FLAGS(TFontStyles, TFontStyle)
Q_DECLARE_OPERATORS_FOR_FLAGS(TFontStyles)

class TLabelFont {
public:
    QString Name() const { return m_name; }
    void SetName(const QString &name) { m_name = name; }

    // Size in points; a value between half points is rounded to the nearest one.
    double Size() const { return m_halfPoints / 2.0; }
    void SetSize(double points);
    int HalfPoints() const { return m_halfPoints; }
    void SetHalfPoints(int halfPoints) { m_halfPoints = halfPoints; }

    TFontStyles Style() const { return m_style; }
    void SetStyle(TFontStyles style) { m_style = style; }
    bool HasStyle(TFontStyle s) const { return m_style.testFlag(s); }
    void SetStyle(TFontStyle s, bool on) { m_style.setFlag(s, on); }

    quint32 Color() const { return m_color; }
    void SetColor(quint32 color) { m_color = color; }

    void Assign(const TLabelFont &other) { *this = other; }
    bool operator==(const TLabelFont &) const = default;

private:
    QString m_name = QStringLiteral("Sans Serif");
    int m_halfPoints = 20;
    TFontStyles m_style;
    quint32 m_color = 0x000000;
};
