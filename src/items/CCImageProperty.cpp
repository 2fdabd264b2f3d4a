/*
 * Stores and updates the opacity and flip fields of a picture item: SerializeProperty passes them
 * through the archive as one record, and ApplyPropertyUpdate copies only the fields an image
 * update marks.
 */
#include "CCImageProperty.h"

#include "archive/CArchive.h"
#include "items/CIPUP.h"

void CCImageProperty::SerializeProperty(CArchive& ar)
{
    SerializeRecordHeader(ar, 0x29, 0);
    ar.Serialize(opacity);
    ar.Serialize(flipHorizontal);
    ar.Serialize(flipVertical);
}

std::shared_ptr<CUpdatePropertyResult> CCImageProperty::ApplyPropertyUpdate(const CIPUP& update)
{
    const auto* u = KindCast<CIPUP_Image>(&update);
    if (!u)
        return nullptr;
    const int mask = u->fieldMask;
    if (mask & CIPUP_Image::Opacity)
        opacity = u->opacity;
    if (mask & CIPUP_Image::FlipHorizontal)
        flipHorizontal = u->flipHorizontal;
    if (mask & CIPUP_Image::FlipVertical)
        flipVertical = u->flipVertical;
    constexpr int kKnown = CIPUP_Image::Opacity | CIPUP_Image::FlipHorizontal
        | CIPUP_Image::FlipVertical | CIPUP_Image::SliderEnd | CIPUP_Image::SliderStart;
    // With only SliderStart or SliderEnd set, nothing changes, yet a result is still returned;
    // with none of the five bits set, the answer is null.
    if ((mask & kKnown) == 0)
        return nullptr;
    return std::make_shared<CUpdatePropertyResult>();
}
