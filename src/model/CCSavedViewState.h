#pragma once

#include "items/CCKind.h"

#include <QString>
#include <QStringView>

class CPlexaDocView;

// Where one view was looking when an undo step began. A drawing snapshot
// keeps one per view so that undo and redo can bring every view back.
class CCSavedViewState
{
public:
    virtual ~CCSavedViewState() = default;

    PLEXA_RECORD_ROOT(CCSavedViewState)
};

// The saved state of the drawing view: its zoom, scroll position and the
// values its two bars showed.
class CCSavedPlexaViewState : public CCSavedViewState
{
public:
    PLEXA_RECORD_NAME(CCSavedPlexaViewState, CCSavedViewState)

    // The view the state belongs to. Only compared with the document's
    // live views before use, never dereferenced on its own: a snapshot may
    // outlive the view.
    CPlexaDocView* view = nullptr;
    float zoom = 100.0f;                 // percent
    int scrollX = 0;
    int scrollY = 0;
    bool topBarHasSelection = false;
    float rotation = 0.0f;               // hundredths of a degree
    bool rightBarHasSelection = false;
    float resizeValue = 10000.0f;        // hundredths of a percent
};
