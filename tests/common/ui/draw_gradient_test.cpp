/*
 * Tests DrawGradient by painting into a white 24×24 image and reading the pixels back. alongAxis
 * samples one line through the rectangle's middle in the gradient's direction, and greys builds
 * the expected colours. The table cases fix how band sizes and band colours are rounded. The full
 * scan checks that every pixel across a band matches and that none outside the rectangle changes.
 */
#include "common/ui/draw_gradient.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

// The background colour; every pixel outside the rectangle must still have it.
const QColor Untouched(Qt::white);

QImage paint(const QRect &rect, int count, const QColor &start, const QColor &end,
             GradientDirection direction)
{
    QImage image(24, 24, QImage::Format_RGB32);
    image.fill(Untouched);
    QPainter painter(&image);
    DrawGradient(painter, rect, count, start, end, direction);
    return image;
}

// The colour of each pixel along the gradient's axis, at the rectangle's middle across it.
QList<QColor> alongAxis(const QImage &image, const QRect &rect, GradientDirection direction)
{
    QList<QColor> colours;
    if (direction == GradientDirection::TopToBottom) {
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            colours.append(image.pixelColor(rect.center().x(), y));
    } else {
        for (int x = rect.left(); x <= rect.right(); ++x)
            colours.append(image.pixelColor(x, rect.center().y()));
    }
    return colours;
}

QList<QColor> greys(std::initializer_list<int> levels)
{
    QList<QColor> colours;
    for (int level : levels)
        colours.append(QColor(level, level, level));
    return colours;
}

} // namespace

TEST(DrawGradient, BandsStepFromStartToEndAndCoverTheRectangle)
{
    // The expected values match band i covering round(i·size/count) to round((i+1)·size/count) in
    // the colour start + (end − start)·(i+1)/count, both rounding halves to even. For 10 pixels in
    // 3 bands, edges 3.33 and 6.67 give bands of 3, 4 and 3 coloured 3, 7 and 10. For 256 bands
    // over 2 pixels, band 64's edge 0.5 rounds to 0, so it is last on pixel 0 with 64.75 → 65;
    // band 191 is last on pixel 1 with 191.25 → 191.
    const struct {
        const char *what;
        QRect rect;
        int count;
        int from, to;
        GradientDirection direction;
        QList<QColor> expected;
    } cases[] = {
        {"four even bands down", QRect(2, 3, 5, 8), 4, 0, 40, GradientDirection::TopToBottom,
         greys({10, 10, 20, 20, 30, 30, 40, 40})},
        {"four even bands across", QRect(2, 3, 8, 5), 4, 0, 40, GradientDirection::LeftToRight,
         greys({10, 10, 20, 20, 30, 30, 40, 40})},
        {"uneven bands of 3, 4, 3 pixels", QRect(0, 0, 4, 10), 3, 0, 10, GradientDirection::TopToBottom,
         greys({3, 3, 3, 7, 7, 7, 7, 10, 10, 10})},
        {"colours round halves to even", QRect(0, 0, 6, 4), 2, 0, 5, GradientDirection::LeftToRight,
         greys({2, 2, 2, 5, 5, 5})},
        {"one band is the end colour", QRect(1, 1, 6, 6), 1, 200, 100, GradientDirection::TopToBottom,
         greys({100, 100, 100, 100, 100, 100})},
        {"more bands than pixels: a pixel shows the last band reaching it", QRect(0, 0, 3, 2), 256, 0, 255,
         GradientDirection::TopToBottom, greys({65, 191})},
    };
    for (const auto &c : cases) {
        const QImage image = paint(c.rect, c.count, QColor(c.from, c.from, c.from), QColor(c.to, c.to, c.to),
                                   c.direction);
        EXPECT_EQ(alongAxis(image, c.rect, c.direction), c.expected) << c.what;
        // Across the axis every pixel of a band has its colour, and nothing outside is painted.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const bool inside = c.rect.contains(x, y);
                const QColor expected = !inside ? Untouched
                    : c.expected[c.direction == GradientDirection::TopToBottom ? y - c.rect.top() : x - c.rect.left()];
                ASSERT_EQ(image.pixelColor(x, y), expected) << c.what << " at " << x << "," << y;
            }
    }
}

TEST(DrawGradient, CountBelowOneDrawsNothing)
{
    // Zero and negative counts must leave the image identical to a blank one.
    for (int count : {0, -1}) {
        const QImage image = paint(QRect(0, 0, 24, 24), count, Qt::black, Qt::red, GradientDirection::TopToBottom);
        QImage blank(image.size(), image.format());
        blank.fill(Untouched);
        EXPECT_EQ(image, blank) << count;
    }
}

TEST(DrawGradient, ChannelsStepIndependently)
{
    const QRect rect(0, 0, 2, 4);
    const QImage image = paint(rect, 4, QColor(0xD2, 0xE3, 0xFA), QColor(0xC2, 0xD7, 0xF1), GradientDirection::TopToBottom);
    // Steps of -4, -3 and -2.25 per band; 245.5 rounds to 246.
    EXPECT_EQ(alongAxis(image, rect, GradientDirection::TopToBottom),
              (QList<QColor>{QColor(0xCE, 0xE0, 0xF8), QColor(0xCA, 0xDD, 0xF6),
                             QColor(0xC6, 0xDA, 0xF3), QColor(0xC2, 0xD7, 0xF1)}));
}
