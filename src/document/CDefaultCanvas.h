#pragma once

#include "items/CCColorSpec.h"

#include <optional>

class CProfile;

// Size and background a new drawing starts with, kept as the binary value
// "Settings"/"DefaultCanvasProperties" (tag 0xF5, version 0).
struct CDefaultCanvas
{
    int width = 0;
    int height = 0;
    CCColorSpec background;

    // Empty when the value is missing or cannot be read.
    static std::optional<CDefaultCanvas> Load(const CProfile& profile);
    void Save(CProfile& profile) const;

    QByteArray ToBytes() const;
    static std::optional<CDefaultCanvas> FromBytes(const QByteArray& bytes);
};
