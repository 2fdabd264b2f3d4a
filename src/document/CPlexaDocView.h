#pragma once

#include <memory>
#include <vector>

class CCItem;
class CCSavedViewState;

// What the document needs from each of its views: refresh after a change,
// and save or restore where the view is looking around undo steps.
class CPlexaDocView
{
public:
    virtual ~CPlexaDocView() = default;

    // Hints: 0 the drawing was replaced, 1 the selection changed, 2 items
    // changed; bit 0x10000 keeps the property panel from reloading.
    virtual void OnDocumentUpdate(int hint) = 0;
    // Items change in place while an edit stays open (a slider dragged
    // through a property panel): the view repaints where they were drawn
    // before the change and where they are drawn after it.
    virtual void OnItemsChanging(const std::vector<std::shared_ptr<CCItem>>& items) { (void)items; }
    virtual void OnItemsChanged(const std::vector<std::shared_ptr<CCItem>>& items) { (void)items; }
    // The view shows a text caret inside `item` (a text being edited).
    virtual bool ShowsCaretIn(const CCItem& item) const { (void)item; return false; }
    // The view's current state (a CCSavedPlexaViewState naming this view),
    // or null when it has none to keep.
    virtual std::shared_ptr<CCSavedViewState> SaveViewState() = 0;
    // Returns to a state this view saved earlier.
    virtual void RestoreViewState(const CCSavedViewState& state) = 0;
};
