#pragma once

#include "items/CCKind.h"

#include <QString>
#include <QStringView>
#include <functional>

class CCustomDragFncParam;

// An item's answer to a press on it while it is the only selection: start a
// handle drag (taking the undo snapshot on the first move), repaint, show a
// status text, or run an immediate action instead.
class COnMouseSelectResultItem
{
public:
    using Action = std::function<void(CCustomDragFncParam& param)>;

    virtual ~COnMouseSelectResultItem() = default;
    PLEXA_RECORD_ROOT(COnMouseSelectResultItem)

    bool handleDrag = false;
    bool undoOnFirstMove = false;
    bool repaint = false;
    QString statusText;
    Action action;             // immediate-action callback, or empty
};
