#pragma once

#include "items/CCColorSpec.h"
#include "items/CCItem.h"
#include "panels/CColorDialogLink.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class CCData;
class CColorDialogOpener;
class CColorSample;
class CIPUP;
class CPlexaDoc;
class QGridLayout;
class QLineEdit;
class QPushButton;
struct CCheckerPreset;

// Base of the five property panels. A panel says which items it can edit,
// fills its controls from a list of items, and turns every control change
// into a property-update record that the document applies inside an undoable
// edit (CPlexaDoc::ApplyPropertyUpdate).
//
// Controls carry their numeric id as object name, so the keys of the panel's
// layout stay stable for tests and for the colour dialogs' owners.
class CPropertyBaseDialog : public QWidget, public CColorDialogNoticeSink
{
    Q_OBJECT

public:
    using ItemList = std::vector<std::shared_ptr<CCItem>>;

    CPropertyBaseDialog(CPlexaDoc& doc, int templateId, QWidget* parent = nullptr);
    ~CPropertyBaseDialog() override;

    int TemplateId() const { return m_templateId; }

    // Whether this panel can edit the item.
    virtual bool AcceptsItem(const CPlexaDoc& doc, const CCItem& item) const = 0;
    // True when the list is not empty and every item is accepted.
    virtual bool AcceptsItems(const CCData& data, const ItemList& items) const;
    // Fills the controls from the items (under the internal-update guard).
    virtual void LoadFromItems(const CCData& data, const ItemList& items) = 0;

    // Greater than 0 while the panel writes its own controls; control
    // notifications are ignored then.
    int InternalUpdateDepth() const { return internalUpdateDepth; }

    // The window Enter in a box hands the keyboard to (the canvas window).
    void SetCanvasWindow(QWidget* canvas) { m_canvas = canvas; }
    // Where colour samples take their checker colours.
    void SetCheckerSource(std::function<CCheckerPreset()> source) { m_checker = std::move(source); }
    // Colour dialogs open only with an opener; without one the "..."
    // buttons stay disabled.
    void SetColorDialogOpener(CColorDialogOpener* opener);
    // Puts every control of the panel under the panel's shortcut table
    // (CPropertyShortcuts); called once the controls exist.
    void InstallShortcutFilter();
    // CColorDialogNoticeSink: a report of one of this panel's colour dialogs.
    void OnColorNotice(QWidget* dialog, const CColorDialogNotice& notice) override;

Q_SIGNALS:
    // A record the panel hands to the document, just before it is applied.
    void updateSending(const CIPUP& record);

protected:
    friend class CInternalUpdateAnchor;

    // One colour slot: a sample, its "..." button and the dialog it opened.
    struct CColorSlot
    {
        CColorSample* sample = nullptr;
        QPushButton* button = nullptr;
        QString caption;
        bool solidOnly = false;
        // Sends the colour the dialog reported with the change kind to use.
        std::function<void(const CCColorSpec&, int changeKind)> send;
        QPointer<QWidget> dialog;
    };

    CPlexaDoc& Doc() const { return m_doc; }
    bool IsInternalUpdate() const { return internalUpdateDepth > 0; }
    // Sends the record to the canvas window synchronously.
    void SendUpdate(CIPUP& record);

    // Layout helpers: every control gets its id as object name.
    QLineEdit* MakeEdit(int id);
    QPushButton* MakeDefaultButton();
    // A sample with its "..." button; answers the slot's index.
    int AddColorSlot(QGridLayout* grid, int row, int sampleId, int buttonId, const QString& caption,
                     bool solidOnly, std::function<void(const CCColorSpec&, int)> send);
    CColorSlot& ColorSlot(int index) { return m_colorSlots[size_t(index)]; }
    // The checker colours samples are drawn over.
    CCheckerPreset CheckerPreset() const;
    // Writes an edit box's text (under the guard) only when it differs, so
    // the caret of a box being typed into stays put.
    void SetEditText(QLineEdit* edit, const QString& text);

    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    int internalUpdateDepth = 0;

private:
    void OpenColorDialog(int slot);

    CPlexaDoc& m_doc;
    int m_templateId;
    QPointer<QWidget> m_canvas;
    std::function<CCheckerPreset()> m_checker;
    CColorDialogOpener* m_opener = nullptr;
    std::vector<CColorSlot> m_colorSlots;
};

// Marks one scope in which the panel writes its own controls.
class CInternalUpdateAnchor
{
public:
    explicit CInternalUpdateAnchor(CPropertyBaseDialog& panel) : m_panel(panel) { ++m_panel.internalUpdateDepth; }
    ~CInternalUpdateAnchor() { --m_panel.internalUpdateDepth; }
    CInternalUpdateAnchor(const CInternalUpdateAnchor&) = delete;
    CInternalUpdateAnchor& operator=(const CInternalUpdateAnchor&) = delete;

private:
    CPropertyBaseDialog& m_panel;
};

// The property panel's shortcut table. Inside a panel only undo, redo, new,
// open, save and print run the program's commands; the editing keys of the
// main table (copy, cut, paste, delete, select all) stay with the control
// that has the focus, so Delete in a panel never deletes items.
namespace CPropertyShortcuts {
// Undo, redo, new, open, save, print, and the desktop's keys beside them
// (Ctrl+Shift+Z, Ctrl+Shift+S, Ctrl+Q, Ctrl+D, the zoom keys).
bool IsCommandKey(int key, Qt::KeyboardModifiers modifiers);
// Copy, cut, paste, delete and select all, as the main table binds them.
bool IsEditingKey(int key, Qt::KeyboardModifiers modifiers);
}
