/*
 * Bottom, left, top and right edge middles, joined by straight segments.
 */
#include "CCRhombusItem.h"

CCRhombusItem::CCRhombusItem()
{
    outlinePoints = {{0.5f, 1.0f}, {0.0f, 0.5f}, {0.5f, 0.0f}, {1.0f, 0.5f}};
    outlineElements = QVector<CCOutlineElement>(4, CCOutlineElement::MakeLinear());
}

