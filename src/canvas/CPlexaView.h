#pragma once

#include "canvas/CCanvasViewLink.h"
#include "document/CPlexaDocView.h"

#include <QPointer>
#include <QWidget>
#include <memory>

class CCheckerBackground;
class CPlexaCtrl;
class CPlexaDoc;
class CPlexaViewBar;
class CPlexaViewBar2;

// The document's view: the top bar (zoom, background, rotation), the right
// bar (resize) and the canvas window in the rest. It follows the document's
// notifications, saves and restores where it was looking around undo steps,
// and gives the focus back to the child that had it last.
class CPlexaView : public QWidget, public CPlexaDocView, public CCanvasViewLink
{
    Q_OBJECT

public:
    // zoomInit: the zoom a new view starts with (percent).
    CPlexaView(CPlexaDoc& doc, std::shared_ptr<CCheckerBackground> background, double zoomInit,
               QWidget* parent = nullptr);
    ~CPlexaView() override;

    CPlexaCtrl& Canvas() const { return *m_canvas; }
    CPlexaViewBar& TopBar() const { return *m_topBar; }
    CPlexaViewBar2& RightBar() const { return *m_rightBar; }
    QWidget* LastFocusedChild() const { return m_lastFocused; }

    // CPlexaDocView
    void OnDocumentUpdate(int hint) override;
    std::shared_ptr<CCSavedViewState> SaveViewState() override;
    void RestoreViewState(const CCSavedViewState& state) override;
    void OnItemsChanging(const std::vector<std::shared_ptr<CCItem>>& items) override;
    void OnItemsChanged(const std::vector<std::shared_ptr<CCItem>>& items) override;
    bool ShowsCaretIn(const CCItem& item) const override;

    // CCanvasViewLink
    void CanvasZoomChanged(double zoom) override;
    void CanvasSelectionChanged(bool hasSelection, float commonRotation) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    // Tells every window of the main window that the checker changed.
    void BroadcastBackground();
    void WatchFocus(QWidget* child);

    CPlexaDoc& m_doc;
    CPlexaViewBar* m_topBar = nullptr;
    CPlexaViewBar2* m_rightBar = nullptr;
    CPlexaCtrl* m_canvas = nullptr;
    QPointer<QWidget> m_lastFocused;
};
