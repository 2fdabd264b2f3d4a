#pragma once

#include <QString>
#include <QStringView>

// Base of the editing state an item hands out before an undo snapshot is left
// and takes back when the snapshot becomes current again (the text caret).
// Receivers check the kind by name before reading a subclass.
class CCItemEditingState
{
public:
    virtual ~CCItemEditingState() = default;
    virtual QString GetTypeName() const { return QStringLiteral("CCItemEditingState"); }
    virtual bool IsTypeOf(QStringView name) const { return name == u"CCItemEditingState"; }
};
