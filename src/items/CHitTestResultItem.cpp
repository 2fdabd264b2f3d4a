/*
 * Keeps the nearest body hit: negative distances count as zero, and a tie keeps the first cursor.
 */
#include "CHitTestResultItem.h"

void CHitTestResultItem::OfferDistance(double d, int cursor)
{
    const float value = static_cast<float>(std::max(0.0, d));
    if (!hit || value < distance) {
        hit = true;
        distance = value;
        cursorKind = cursor;
    }
}
