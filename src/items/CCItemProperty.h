#pragma once

#include <QStringView>

// Common base of the style mix-ins an item may carry, so that an item can hand
// out "its property" by class name (HasProperty / GetProperty).
class CCItemProperty
{
public:
    virtual ~CCItemProperty() = default;
    // "CCClosedShapeProperty", "CCLineProperty" or "CCImageProperty".
    virtual QStringView GetPropertyClassName() const = 0;
};
