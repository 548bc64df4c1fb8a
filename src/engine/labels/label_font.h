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

    // The sizes a user can set, in points.
    static constexpr int kMinSize = 1;
    static constexpr int kMaxSize = 1638;

    // Size in points; a value between half points is rounded to the nearest
    // one. SetSize takes a size the user chose and refuses one outside
    // kMinSize..kMaxSize (QmError); SetHalfPoints takes any size a document
    // holds, as discovery reads it.
    double Size() const { return m_halfPoints / 2.0; }
    void SetSize(double points);
    int HalfPoints() const { return m_halfPoints; }
    void SetHalfPoints(int halfPoints) { m_halfPoints = halfPoints; }
    // Whether the size lies in kMinSize..kMaxSize; one outside it was read
    // from a document, never set by the user.
    bool SizeIsSettable() const;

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
