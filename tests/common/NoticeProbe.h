/*
 * Test helper installed as an event filter. It turns four CWindowNotice event kinds into flat
 * Notice records appended to notices in arrival order, copying the one field each kind carries,
 * and Of selects the records of one event type. Other events are ignored, and no event is
 * consumed.
 */
#pragma once

#include "platform/CWindowNotice.h"

#include <QEvent>
#include <QList>
#include <QObject>

namespace plexa::test {

// Records the notices (CWindowNotice) a window receives (install as event
// filter).
class NoticeProbe : public QObject
{
public:
    struct Notice
    {
        QEvent::Type type;
        int virtualKey = 0;       // CModifiersChanged
        bool flag = false;        // down, over or presetsChanged
    };
    QList<Notice> notices;

    QList<Notice> Of(QEvent::Type type) const
    {
        QList<Notice> result;
        for (const Notice& n : notices) {
            if (n.type == type)
                result.append(n);
        }
        return result;
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        using namespace CWindowNotice;
        // The switch is on the int value so that each case can use a notice class's kType
        // constant.
        switch (int(event->type())) {
        case CModifiersChanged::kType: {
            const auto* n = static_cast<CModifiersChanged*>(event);
            notices.append(Notice{event->type(), n->virtualKey, n->down});
            break;
        }
        case CPointerOverApp::kType:
            notices.append(Notice{event->type(), 0, static_cast<CPointerOverApp*>(event)->over});
            break;
        case CBackgroundChanged::kType:
            notices.append(Notice{event->type(), 0, static_cast<CBackgroundChanged*>(event)->presetsChanged});
            break;
        case CPaletteChanged::kType:
            // CPaletteChanged carries no field here, so virtualKey and flag keep their defaults of
            // 0 and false.
            notices.append(Notice{event->type()});
            break;
        default:
            break;
        }
        return false;
    }
};

} // namespace plexa::test
