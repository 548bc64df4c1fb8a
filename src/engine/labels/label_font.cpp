#include "engine/labels/label_font.h"

#include <cmath>

void TLabelFont::SetSize(double points)
{
    m_halfPoints = int(std::lround(points * 2.0));
}
