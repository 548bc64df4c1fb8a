#pragma once
// TfrmColorInput: the small pop-up from which the font-colour and the
// highlight-colour commands take their colour. A chosen colour goes to the
// parent window as a TColorChosenEvent; clicking elsewhere closes the pop-up
// without a colour.

#include "workpage/ui/color_chosen_event.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class QAbstractButton;
class QPushButton;

// The text palette: 18 colours in the word-processor layout (red in the low byte).
extern const quint32 TextColors[18];

class TfrmColorInput final : public QWidget {
    Q_OBJECT
public:
    explicit TfrmColorInput(QWidget *parent = nullptr);

    // Lays out the text palette for TXT, the highlight palette for BACKGROUND.
    void Init(TColorType colorType);
    TColorType ColorType() const { return FColorType; }
    void SetColorType(TColorType colorType) { FColorType = colorType; }
    // The window that receives the chosen colour.
    QWidget *ParentHWND() const { return FParentHWND; }
    void SetParentHWND(QWidget *window) { FParentHWND = window; }

    // Shows the pop-up with its top-left corner just below `globalPos`.
    void popup(const QPoint &globalPos);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void ClearButtons();
    void BuildTextPalette();
    void BuildBackgroundPalette();
    void addSwatch(int index, quint32 color, const QString &name, int x, int y);
    QPushButton *addWideButton(const QString &caption, int y);
    void ColorButtonClick(int index);
    void DefaultButtonClick();
    void OtherButtonClick();
    void SelectColor(quint32 color);

    TColorType FColorType = TColorType::TXT;
    QPointer<QWidget> FParentHWND;
    QList<QAbstractButton *> m_buttons;
};
