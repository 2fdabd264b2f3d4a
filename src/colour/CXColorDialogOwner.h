#pragma once

#include "items/CCColorSpec.h"

class CXSelectColorDialog;

// One report of the colour dialog to the window that opened it.
//
// state Changed comes after every effective edit with the colour record as it now is
// and what kind of edit it was (`change`); GestureEnded follows when the
// user finished one gesture (released the mouse in a field or bar, left or
// confirmed an edit, let go of a slider), so that the owner can start a new
// undo step for whatever comes next; Closed is the last report, with an
// empty solid colour record, sent when the dialog is closed.
struct CXColorDialogNotice
{
    enum State : int { Closed = 0, Changed = 1, GestureEnded = 2 };
    enum Change : int { Structural = 0, ColorValue = 1, StopMoved = 2, DirectionChanged = 3 };

    int state = Changed;
    int change = Structural;
    CCColorSpec spec;
    // The word the owner gave the dialog (which colour slot it edits).
    int codeWord = 0;

    // The undo change kind an owner uses for a colour edit of this
    // kind: colour values 7, directions 8, stop moves 9, so that one drag is
    // one undo step; structural edits 0 (always a step of their own).
    static int ChangeKindFor(int change)
    {
        switch (change) {
        case ColorValue: return 7;
        case DirectionChanged: return 8;
        case StopMoved: return 9;
        default: return 0;
        }
    }
};

// Implemented by the window that opens a colour dialog (a property panel).
// Reports arrive synchronously, on the user-interface thread, in the order
// the user made the edits. The owner applies a Changed colour record with the change
// kind ChangeKindFor(change) and, on GestureEnded, makes the document's
// change kind 0 (a property-update record with only onlySetKind), so that the
// next pick is a new undo step. After Closed the dialog must not be used: it
// deletes itself once the report returns. An owner that deletes a dialog
// itself (or is the dialog's parent and goes away) gets no Closed report;
// an owner must outlive its dialogs or delete them.
class CXColorDialogOwner
{
public:
    virtual ~CXColorDialogOwner() = default;

    virtual void OnColorDialogNotify(CXSelectColorDialog& dialog, const CXColorDialogNotice& notice) = 0;
};
