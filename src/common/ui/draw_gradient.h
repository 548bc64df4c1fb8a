#pragma once
// Fills a rectangle with a two-colour gradient made of solid bands: the look
// of the header cells and the selected cells of the program's grids.

class QColor;
class QPainter;
class QRect;

enum class GradientDirection { TopToBottom = 0, LeftToRight = 1 };

// Splits `rect` into `count` bands along `direction` and fills band i with the
// colour i + 1 steps from `start` towards `end`, so the first band is one step
// away from `start` and the last is exactly `end`. The bands cover the whole
// rectangle; a count below 1 draws nothing.
void DrawGradient(QPainter &painter, const QRect &rect, int count, const QColor &start,
                  const QColor &end, GradientDirection direction);
