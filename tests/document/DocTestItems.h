/*
 * Test doubles for the document tests. CTestItem is a filled rectangle whose undo-related hooks
 * are plain public fields a test sets or reads: editing state, sub-selection clearing, picture ids
 * and failing on store. CTestEditingState carries a caret number. CTestView records update hints
 * and saves its scroll position and zoom as its view state. CTestRecoveryHook counts snapshot
 * writes and discards, and CMessageRecorder records the types of user events sent to it.
 */
#pragma once

// Small test-only items and doubles for the document tests.

#include "archive/CArchive.h"
#include "document/CDocRecoveryHook.h"
#include "document/CPlexaDocView.h"
#include "items/CCItemEditingState.h"
#include "items/CCRectItem.h"
#include "model/CCSavedViewState.h"

#include <QEvent>
#include <QObject>
#include <QPainter>
#include <vector>

namespace plexa::test {

// A rectangle that paints its frame with its fill colour (pixel centres on
// integers: the frame (x, y, w, h) covers canvas pixels x .. x + w - 1) and
// lets a test see or steer the undo-related operations.
class CTestItem : public CCRectItem
{
public:
    static std::shared_ptr<CTestItem> Make(float x, float y, float w, float h,
                                           quint32 color = 0xFF0000FFu)
    {
        // The line is turned off and the fill turned on, so the fill colour that Draw uses is the
        // only thing that shows.
        auto item = std::make_shared<CTestItem>();
        item->SetFrame(QRectF(x, y, w, h));
        item->lineOn = false;
        item->fillOn = true;
        item->fill = CCColorSpec::SolidColor(color);
        return item;
    }

    std::shared_ptr<CCItem> Clone() const override { return CloneAs(*this); }

    void Draw(QPainter& g, const CCDrawContext&) const override
    {
        // Worked example: frame x = 0, width = 5 fills from -0.5 to 4.5, which holds the centres
        // of pixels 0 to 4.
        g.fillRect(QRectF(x - 0.5, y - 0.5, width, height), QColor::fromRgba(fill.color));
    }
    // GetEditingState returns whatever the test placed in editingState. RestoreEditingState only
    // records its argument, so a test sees what was handed back without the item changing.
    std::shared_ptr<CCItemEditingState> GetEditingState() const override { return editingState; }
    void RestoreEditingState(const std::shared_ptr<CCItemEditingState>& state) override
    {
        restoredState = state;
    }
    // Counts the calls so a test can check how often sub-selection was cleared.
    void ClearSubSelection() override { ++subSelectionCleared; }
    // Appends instead of replacing, so the ids of several items collect in one list.
    void CollectPictureIds(QList<qint64>& ids) const override { ids += pictureIds; }
    void Serialize(CArchive& ar) override
    {
        // A set failWhenStored makes storing throw a write fault before any of the item is
        // written. Loading is not affected.
        if (failWhenStored && ar.IsStoring())
            throw CArchiveException(CArchiveException::WriteFault, QStringLiteral("disk full"));
        CCRectItem::Serialize(ar);
    }

    std::shared_ptr<CCItemEditingState> editingState;
    std::shared_ptr<CCItemEditingState> restoredState;
    int subSelectionCleared = 0;
    QList<qint64> pictureIds;
    bool failWhenStored = false;
};

class CTestEditingState : public CCItemEditingState
{
public:
    explicit CTestEditingState(int caret) : caret(caret) {}
    int caret;
};

// A view that reports its scroll position as its state.
class CTestView : public CPlexaDocView
{
public:
    // Records each hint in order instead of redrawing.
    void OnDocumentUpdate(int hint) override { hints.push_back(hint); }
    std::shared_ptr<CCSavedViewState> SaveViewState() override
    {
        // The saved state names this view and carries scrollX and zoom.
        auto state = std::make_shared<CCSavedPlexaViewState>();
        state->view = this;
        state->scrollX = scrollX;
        state->zoom = zoom;
        return state;
    }
    void RestoreViewState(const CCSavedViewState& state) override
    {
        const auto* own = KindCast<CCSavedPlexaViewState>(&state);
        // A state of another kind is ignored and not counted, so restores counts only accepted
        // states.
        if (!own)
            return;
        scrollX = own->scrollX;
        zoom = own->zoom;
        ++restores;
    }

    std::vector<int> hints;
    int scrollX = 0;
    float zoom = 100.0f;
    int restores = 0;
};

class CTestRecoveryHook : public CDocRecoveryHook
{
public:
    // Both hooks only count their calls; WriteSnapshot ignores the document.
    void DiscardSnapshot() override { ++discards; }
    void WriteSnapshot(CPlexaDoc&) override { ++writes; }
    int discards = 0;
    int writes = 0;
};

// Records the window messages it receives.
class CMessageRecorder : public QObject
{
public:
    bool event(QEvent* e) override
    {
        // Only events of user types are recorded and accepted. All other events go to QObject as
        // usual.
        if (e->type() >= QEvent::User) {
            messages.push_back(static_cast<int>(e->type()));
            return true;
        }
        return QObject::event(e);
    }
    std::vector<int> messages;
};

} // namespace plexa::test
