#pragma once

#include "app/CCommandTarget.h"
#include "app/CFramePlacement.h"

#include <QMainWindow>
#include <functional>
#include <memory>
#include <optional>

class CCommandDispatcher;
class CDocumentCommandTarget;
class CPlexaAppState;
class CPlexaDoc;
class CShortcutFilter;
class QSplitter;
class QTimer;

// The single top-level window: menu bar, toolbar 128 and status bar around
// two splitters — the property side (item list above, property view below)
// and the canvas view beside it. It keeps its placement and the property
// side's size in the "Frame" settings, builds its caption from the document,
// relays application-wide notices to its child windows and is the frame stop
// of the command route.
class CMainFrame : public QMainWindow, public CCommandTarget
{
    Q_OBJECT

public:
    static constexpr int kTrackTimerId = 2000;
    static constexpr int kTrackIntervalMs = 50;
    // What the status bar shows when nothing else is said there.
    static const QString kReadyText;

    CMainFrame(CPlexaAppState& app, CPlexaDoc& doc, QWidget* parent = nullptr);
    ~CMainFrame() override;

    CCommandDispatcher& Dispatcher() const { return *m_dispatcher; }

    // The panes. Until their own widgets arrive they hold placeholders; a
    // window that takes a pane's place is owned by the frame from then on.
    QWidget* ItemListPane() const;
    QWidget* PropertyPane() const;
    QWidget* CanvasPane() const;
    void SetItemListPane(QWidget* widget);
    void SetPropertyPane(QWidget* widget);
    void SetCanvasPane(QWidget* widget);
    QSplitter* MainSplitter() const { return m_splitter; }
    // The property side's width on a first start (no stored placement): the
    // property view asks for room for its largest panel.
    void SetFirstPropertyWidth(int width) { m_firstPropertyWidth = width; }
    QSplitter* PropertySplitter() const { return m_propertySplitter; }

    // Pixels a recovered window moves aside from the started editor's window.
    static constexpr int kRecoveredWindowStep = 32;
    // The caption height assumed while the platform reports no frame yet.
    static constexpr int kAssumedCaptionHeight = 24;

    // The placement a recovery hands over; used instead of the settings by the
    // next placement restore (moved aside when it would exactly cover the
    // window of the editor the user started).
    void SetRecoveredPlacement(const CFramePlacement& placement) { m_recovered = placement; }
    // The placement record of the window as it is now.
    CFramePlacement CurrentPlacement() const;
    // Writes CurrentPlacement to the "Frame" section.
    void SavePlacement();
    // Places the window as stored (or as the recovered drawing was), once,
    // before it is first shown.
    void RestorePlacement();

    // Asked before the window closes (unsaved changes); false keeps it open.
    void SetCloseGuard(std::function<bool()> guard) { m_closeGuard = std::move(guard); }

    void UpdateCaption();

    // CCommandTarget: exit, toolbar and status bar switches.
    bool OnCommand(int id) override;
    bool UpdateCommandUI(int id, CCmdUI& ui) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void BuildPanes();
    void ApplyPropertySize();
    void OnTrackTimer();
    void ReplacePane(QSplitter* splitter, int index, QWidget* widget);

    CPlexaAppState& m_app;
    CPlexaDoc& m_doc;
    CCommandDispatcher* m_dispatcher = nullptr;
    std::unique_ptr<CDocumentCommandTarget> m_docTarget;
    QSplitter* m_splitter = nullptr;
    QSplitter* m_propertySplitter = nullptr;
    QTimer* m_trackTimer = nullptr;
    CShortcutFilter* m_editBoxKeys = nullptr;   // owned by the frame
    std::optional<CFramePlacement> m_recovered;
    std::function<bool()> m_closeGuard;
    int m_propertyWidth = -1;
    int m_firstPropertyWidth = -1;
    int m_propertyHeight = -1;
    bool m_splitterTouched = false;
    bool m_pointerOver = false;
};
