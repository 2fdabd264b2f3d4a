#pragma once

#include "items/CCColorSpec.h"
#include "items/CCItemTypes.h"

#include <QString>

class QWidget;

// The link between a property panel and the colour dialogs it opens. The
// panel side lives here; the dialog side implements CColorDialogOpener. The
// header needs no library of its own, so the dialog's side can use it
// without linking the panels.
//
// A panel opens one modeless dialog per colour slot through the opener; the
// dialog then reports to the panel that owns it (CColorDialogNoticeSink). The
// dialogs are children of their panel, so the main frame's notice that the
// shared palette changed reaches them directly.

// What a colour dialog reports.
struct CColorDialogNotice
{
    enum Code : int {
        Closed = 0,          // the dialog is gone: the panel forgets it
        ColorChanged = 1,    // a colour was chosen or changed
        GestureEnded = 2,    // a colour gesture ended: the next change is a new undo step
    };
    // Phases of a colour gesture as the dialog sees them; the panel turns
    // them into change kinds so that each phase's run of changes is one undo
    // step (ChangeKindForPhase).
    enum Phase : int { NoPhase = 0, FirstPhase = 1, SecondPhase = 2, ThirdPhase = 3 };

    int code = ColorChanged;
    int phase = NoPhase;
    CCColorSpec color;

    // Change kind of a fill, text or background colour change of a phase:
    // 1 → 7, 2 → 9, 3 → 8, anything else → 0 (a step of its own). Outline
    // and line colours always use kind 6.
    static int ChangeKindForPhase(int phase)
    {
        switch (phase) {
        case FirstPhase:
            return CCChangeKind::ColorDialogFirst;
        case SecondPhase:
            return CCChangeKind::ColorDialogSecond;
        case ThirdPhase:
            return CCChangeKind::ColorDialogThird;
        default:
            return CCChangeKind::NewStep;
        }
    }
};

// Implemented by the window that owns colour dialogs (a property panel): each
// report of one of its dialogs, synchronously, in the order of the edits.
class CColorDialogNoticeSink
{
public:
    virtual ~CColorDialogNoticeSink() = default;

    virtual void OnColorNotice(QWidget* dialog, const CColorDialogNotice& notice) = 0;
};

// What a panel asks of the colour dialog's side.
class CColorDialogOpener
{
public:
    virtual ~CColorDialogOpener() = default;

    // Opens a modeless colour dialog owned by `owner` showing `initial`, with
    // the caption given and, when solidOnly, without gradients. Answers the
    // dialog, or null when none could be opened.
    virtual QWidget* OpenColorDialog(QWidget* owner, const QString& caption,
                                     const CCColorSpec& initial, bool solidOnly) = 0;
};
