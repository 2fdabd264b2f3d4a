#pragma once

#include "items/CCColorSpec.h"
#include "items/CCItem.h"

#include <memory>
#include <utility>
#include <vector>

class CArchive;
class CCSavedViewState;

// One complete drawing: canvas settings, items bottom first, the selection as
// item indices in selection order, and the bookkeeping undo snapshots need.
// Copies are shallow: they share item objects, which are cloned before change.
class CCData
{
public:
    static constexpr quint8 kTag = 0x44;
    static constexpr quint16 kVersion = 2;

    int width = 1000;
    int height = 1000;
    CCColorSpec background = CCColorSpec::SolidColor(0xFFFFFFFFu);

    // Proposed canvas rectangle of a running edge or corner drag.
    bool resizeActive = false;
    int resizeLeft = 0;
    int resizeRight = 0;
    int resizeTop = 0;
    int resizeBottom = 0;

    std::vector<std::shared_ptr<CCItem>> items;
    std::vector<int> selection;
    std::vector<std::pair<int, std::shared_ptr<CCItemEditingState>>> itemStates;
    std::vector<std::shared_ptr<CCSavedViewState>> viewStates;
    bool wholeCanvas = false;

    // The canvas record (tag 0x44): size, background, items, selection and
    // the whole-canvas flag. Versions 0 and 1 store the background as an int
    // colour; version 0 lacks the flag. Loading replaces this drawing's
    // contents only when the whole record was read.
    void Serialize(CArchive& ar);
};
