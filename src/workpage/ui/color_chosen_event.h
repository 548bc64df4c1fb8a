#pragma once
// The message a colour pop-up sends to the main window when a colour was
// chosen: delivered synchronously (QCoreApplication::sendEvent), so the tag
// has its new colour by the time the pop-up closes.

#include <QEvent>

// Which command receives the colour.
enum class TColorType { TXT = 0, BACKGROUND = 1 };

class TColorChosenEvent final : public QEvent {
public:
    static constexpr QEvent::Type WM_COLORCHOSEN = QEvent::Type(QEvent::User + 1);

    // `color` in the word-processor layout (red in the low byte), or the
    // no-colour value for "no highlight".
    TColorChosenEvent(quint32 color, TColorType colorType)
        : QEvent(WM_COLORCHOSEN), m_color(color), m_colorType(colorType) {}

    quint32 color() const { return m_color; }
    TColorType colorType() const { return m_colorType; }

private:
    quint32 m_color;
    TColorType m_colorType;
};
