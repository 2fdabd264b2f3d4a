#pragma once

#include <QScrollArea>
#include <functional>
#include <vector>

class CColorDialogOpener;
class CPlexaDoc;
class CPropertyBaseDialog;
class QObject;
struct CCheckerPreset;

// The side pane that shows the one property panel fitting the selection (or
// the item about to be placed, or the canvas when neither exists). It
// follows the document's notifications, except those marked to keep the
// panel (hint bit 0x10000), which come from the panel's own edits.
class CCPropertyView : public QScrollArea
{
    Q_OBJECT

public:
    explicit CCPropertyView(CPlexaDoc& doc, QWidget* parent = nullptr);
    ~CCPropertyView() override;

    // The panels in creation order: text, closed shape, line, canvas, image.
    const std::vector<CPropertyBaseDialog*>& Panels() const { return m_panels; }
    // The panel shown, or null when no panel fits the selection.
    CPropertyBaseDialog* CurrentPanel() const { return m_current; }
    // The largest panel, which the pane should be able to show whole.
    QSize LargestPanelSize() const;
    // The largest panel with room for a scroll bar: the width the frame's
    // splitter starts the pane with.
    QSize sizeHint() const override;

    // Connections handed to every panel (see CPropertyBaseDialog).
    void SetCanvasWindow(QWidget* canvas);
    void SetColorDialogOpener(CColorDialogOpener* opener);
    void SetCheckerSource(const std::function<CCheckerPreset()>& source);

    // Chooses the panel and loads it, unless the hint carries 0x10000.
    void OnDocumentUpdate(int hint);

private:
    CPlexaDoc& m_doc;
    QWidget* m_container = nullptr;
    std::vector<CPropertyBaseDialog*> m_panels;
    CPropertyBaseDialog* m_current = nullptr;
};
