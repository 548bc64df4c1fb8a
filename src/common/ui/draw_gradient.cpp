/*
 * Paints a stepped two-colour gradient. The colour difference and the rectangle's length are each
 * split into `count` equal steps, and each band is filled with one solid colour.
 */
#include "common/ui/draw_gradient.h"

#include <QColor>
#include <QPainter>
#include <QRect>
#include <cmath>

namespace {

// Nearest integer, halves to even.
int roundEven(double value)
{
    return int(std::nearbyint(value));
}

} // namespace

void DrawGradient(QPainter &painter, const QRect &rect, int count, const QColor &start,
                  const QColor &end, GradientDirection direction)
{
    if (count < 1)
        return;
    const QColor from = start.toRgb();
    const QColor to = end.toRgb();
    const double stepRed = double(to.red() - from.red()) / count;
    const double stepGreen = double(to.green() - from.green()) / count;
    const double stepBlue = double(to.blue() - from.blue()) / count;
    const bool vertical = direction == GradientDirection::TopToBottom;
    // The band size is fractional and each band's edges are rounded on their own, so bands differ
    // by at most one pixel and the last edge lands on the rectangle's end. E.g. height 10, count
    // 4: size 2.5, edges 0, 2, 5, 8, 10 (halves round to even).
    const double bandSize = double(vertical ? rect.height() : rect.width()) / count;

    for (int i = 0; i < count; ++i) {
        const QColor colour(roundEven(from.red() + stepRed * (i + 1)),
                            roundEven(from.green() + stepGreen * (i + 1)),
                            roundEven(from.blue() + stepBlue * (i + 1)));
        const int first = roundEven(i * bandSize);
        const int last = roundEven((i + 1) * bandSize);
        // With more bands than pixels, some bands round to zero width and are skipped, so their
        // colours are never drawn.
        if (last <= first)
            continue;
        const QRect band = vertical ? QRect(rect.left(), rect.top() + first, rect.width(), last - first)
                                    : QRect(rect.left() + first, rect.top(), last - first, rect.height());
        painter.fillRect(band, colour);
    }
}
