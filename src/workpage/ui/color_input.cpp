/*
 * Shows a pop-up grid of colour swatches, for either font colour or highlight colour, and reports
 * the choice to a parent widget. Init deletes any earlier buttons and builds one of the two
 * palettes, and popup places and shows it with focus on the first button. A swatch click maps its
 * index back to a colour through the text table or the highlight index table. SelectColor then
 * sends a TColorChosenEvent synchronously to FParentHWND and hides the pop-up. The text palette
 * also offers a colour dialog, and the highlight palette offers a no-colour choice.
 */
#include "workpage/ui/color_input.h"

#include "common/color_table.h"
#include "engine/labels/word_label.h"
#include "workpage/ui/work_grid_delegate.h"

#include <QAbstractButton>
#include <QColorDialog>
#include <QCoreApplication>
#include <QPainter>
#include <QPushButton>

namespace {

// Packs the channels with red in the low byte: rgb(0x80, 0, 0) is 0x000080 and rgb(0, 0, 0xFF) is
// 0xFF0000.
constexpr quint32 rgb(quint32 r, quint32 g, quint32 b)
{
    return r | (g << 8) | (b << 16);
}

const char *const kTextColorNames[18] = {
    "White", "Maroon", "Green", "Olive", "Navy", "Purple", "Teal", "Grey", "Silver",
    "Red", "Lime", "Yellow", "Blue", "Fuchsia", "Aqua", "Silver", "Grey", "Black"};

// The names of the highlight table's entries 0 to 16.
const char *const kHighlightNames[17] = {
    "None", "Black", "Blue", "Turquoise", "Bright green", "Pink", "Red", "Yellow", "White",
    "Dark blue", "Teal", "Green", "Violet", "Dark red", "Dark yellow", "Grey 50%", "Grey 25%"};

constexpr int kWidth = 162;
constexpr int kHeight = 86;

// A flat colour button.
class Swatch final : public QAbstractButton {
public:
    Swatch(const QColor &color, QWidget *parent) : QAbstractButton(parent), m_color(color)
    {
        setAttribute(Qt::WA_Hover);
        setFocusPolicy(Qt::TabFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const bool hot = underMouse() || hasFocus();
        p.fillRect(rect(), hot ? QColor(0x31, 0x6A, 0xC5) : QColor(0xE4, 0xE8, 0xEF));
        const QRect inner = rect().adjusted(3, 3, -3, -3);
        p.fillRect(inner, m_color);
        p.setPen(QColor(0x80, 0x80, 0x80));
        p.drawRect(inner.adjusted(0, 0, -1, -1));
    }

private:
    QColor m_color;
};

} // namespace

// In text mode this is indexed by swatch index, and kTextColorNames gives the matching name at the
// same index.
const quint32 TextColors[18] = {
    rgb(0xFF, 0xFF, 0xFF), rgb(0x80, 0x00, 0x00), rgb(0x00, 0x80, 0x00), rgb(0x80, 0x80, 0x00),
    rgb(0x00, 0x00, 0x80), rgb(0x80, 0x00, 0x80), rgb(0x00, 0x80, 0x80), rgb(0x80, 0x80, 0x80),
    rgb(0xC0, 0xC0, 0xC0), rgb(0xFF, 0x00, 0x00), rgb(0x00, 0xFF, 0x00), rgb(0xFF, 0xFF, 0x00),
    rgb(0x00, 0x00, 0xFF), rgb(0xFF, 0x00, 0xFF), rgb(0x00, 0xFF, 0xFF), rgb(0xC0, 0xC0, 0xC0),
    rgb(0x80, 0x80, 0x80), rgb(0x00, 0x00, 0x00)};

TfrmColorInput::TfrmColorInput(QWidget *parent) : QWidget(parent, Qt::Popup)
{
    setObjectName(QStringLiteral("frmColorInput"));
    setFixedSize(kWidth, kHeight);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
}

// May be called again on the same pop-up; the old buttons are deleted first so the two palettes
// never mix, and FColorType decides how later clicks are read.
void TfrmColorInput::Init(TColorType colorType)
{
    ClearButtons();
    FColorType = colorType;
    setAccessibleName(colorType == TColorType::TXT ? QStringLiteral("Font colour")
                                                   : QStringLiteral("Highlight colour"));
    if (colorType == TColorType::TXT)
        BuildTextPalette();
    else
        BuildBackgroundPalette();
}

void TfrmColorInput::ClearButtons()
{
    qDeleteAll(m_buttons);
    m_buttons.clear();
}

void TfrmColorInput::addSwatch(int index, quint32 color, const QString &name, int x, int y)
{
    auto *swatch = new Swatch(wordColorToQColor(color), this);
    swatch->setGeometry(x, y, 24, 18);
    swatch->setAccessibleName(name);
    swatch->setToolTip(name);
    swatch->setObjectName(QStringLiteral("swatch%1").arg(index));
    // The captured index is the table index, not the grid position, so ColorButtonClick can look
    // the colour up again.
    connect(swatch, &QAbstractButton::clicked, this, [this, index] { ColorButtonClick(index); });
    swatch->show();
    m_buttons.append(swatch);
}

QPushButton *TfrmColorInput::addWideButton(const QString &caption, int y)
{
    auto *button = new QPushButton(caption, this);
    button->setFlat(true);
    button->setGeometry(4, y, kWidth - 8, 18);
    button->setAccessibleName(caption);
    button->setStyleSheet(QStringLiteral(
        "QPushButton { border: 1px solid #A0A8B8; background: #E4E8EF; }"
        "QPushButton:hover, QPushButton:focus { background: #C2D7F1; }"));
    button->show();
    m_buttons.append(button);
    return button;
}

void TfrmColorInput::BuildTextPalette()
{
    // Six columns 26 pixels apart and rows 20 apart: index 7 lands in column 1, row 1, at x 30, y
    // 24, and the third row ends at y 62, above the Other button at 64.
    for (int i = 0; i < 18; ++i)
        addSwatch(i, TextColors[i], QString::fromLatin1(kTextColorNames[i]), 4 + (i % 6) * 26, 4 + (i / 6) * 20);
    QPushButton *other = addWideButton(QStringLiteral("Other..."), 64);
    other->setObjectName(QStringLiteral("btnOther"));
    connect(other, &QPushButton::clicked, this, &TfrmColorInput::OtherButtonClick);
}

void TfrmColorInput::BuildBackgroundPalette()
{
    QPushButton *def = addWideButton(QStringLiteral("Default..."), 4);
    def->setObjectName(QStringLiteral("btnDefault"));
    connect(def, &QPushButton::clicked, this, &TfrmColorInput::DefaultButtonClick);
    // Entry 8 is white like entry 0 and is left out.
    int placed = 0;
    for (int i = 1; i <= 16; ++i) {
        if (i == 8)
            continue;
        // placed counts only the swatches shown, so the grid has no gap where entry 8 was skipped:
        // entry 9 is placed seventh (placed is 7), in column 1, row 1, at x 30, y 44.
        addSwatch(i, ColorIndexToColor(i), QString::fromLatin1(kHighlightNames[i]),
                  4 + (placed % 6) * 26, 24 + (placed / 6) * 20);
        ++placed;
    }
}

void TfrmColorInput::popup(const QPoint &globalPos)
{
    move(globalPos + QPoint(0, 2));
    show();
    // Focusing the first button lets the keyboard drive the pop-up; in highlight mode that button
    // is Default.
    if (!m_buttons.isEmpty())
        m_buttons.first()->setFocus();
}

void TfrmColorInput::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setPen(Qt::black);
    p.setBrush(QColor(0xE4, 0xE8, 0xEF));
    p.drawRect(QRect(1, 1, width() - 3, height() - 3));
}

void TfrmColorInput::ColorButtonClick(int index)
{
    // White is only a fallback, since both enum values replace it.
    quint32 color = rgb(0xFF, 0xFF, 0xFF);
    if (FColorType == TColorType::TXT)
        color = TextColors[index];
    else if (FColorType == TColorType::BACKGROUND)
        color = ColorIndexToColor(index);
    SelectColor(color);
}

void TfrmColorInput::DefaultButtonClick()
{
    SelectColor(kNoColor);
}

void TfrmColorInput::OtherButtonClick()
{
    // The dialog takes the focus, which would close the pop-up under it.
    hide();
    const QColor chosen = QColorDialog::getColor(Qt::black, parentWidget(), QStringLiteral("Colour"));
    // Cancelling the dialog gives an invalid colour, so nothing is sent and the pop-up stays
    // hidden.
    if (chosen.isValid())
        SelectColor(rgb(chosen.red(), chosen.green(), chosen.blue()));
}

void TfrmColorInput::SelectColor(quint32 color)
{
    // With no parent set the choice is dropped, but the pop-up still hides; sendEvent handles the
    // event before returning, so the stack event outlives its delivery.
    if (FParentHWND) {
        TColorChosenEvent event(color, FColorType);
        QCoreApplication::sendEvent(FParentHWND, &event);
    }
    hide();
}
