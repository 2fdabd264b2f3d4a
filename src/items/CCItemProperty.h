#pragma once

#include <QStringView>

class CProfile;

// Common base of the style mix-ins an item may carry, so that an item can hand
// out "its property" by class name (HasProperty / GetProperty).
class CCItemProperty
{
public:
    virtual ~CCItemProperty() = default;
    // "CCClosedShapeProperty", "CCLineProperty" or "CCImageProperty".
    virtual QStringView GetPropertyClassName() const = 0;
    // Takes the user's stored default styles; nothing for mix-ins without any.
    virtual void LoadStoredDefaults(const CProfile& profile) {}
};
