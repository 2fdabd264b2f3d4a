#pragma once

#include "items/CCItemProperty.h"

#include <memory>

class CArchive;
class CIPUP;
class CUpdatePropertyResult;

// Opacity and flips of a picture item.
class CCImageProperty : public CCItemProperty
{
public:
    QStringView GetPropertyClassName() const override { return u"CCImageProperty"; }

    float opacity = 100.0f;       // percent
    bool flipHorizontal = false;
    bool flipVertical = false;

    // Record tag 0x29, version 0.
    void SerializeProperty(CArchive& ar);

    // Applies a CIPUP_Image record; the slider start/end bits carry no value
    // but still answer a change record.
    std::shared_ptr<CUpdatePropertyResult> ApplyPropertyUpdate(const CIPUP& update);
};
