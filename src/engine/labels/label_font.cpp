/*
 * Checks and stores a font's size in half points. SetSize refuses sizes outside the user range,
 * and SizeIsSettable checks a stored one.
 */
#include "engine/labels/label_font.h"

#include "common/qm_error.h"

#include <cmath>

void TLabelFont::SetSize(double points)
{
    // Written as a negation so that NaN is refused too.
    if (!(points >= kMinSize && points <= kMaxSize))
        throw QmError(QStringLiteral("The font size %1 is outside 1 to 1638 points.").arg(points));
    m_halfPoints = int(std::lround(points * 2.0));
}

bool TLabelFont::SizeIsSettable() const
{
    return m_halfPoints >= kMinSize * 2 && m_halfPoints <= kMaxSize * 2;
}
