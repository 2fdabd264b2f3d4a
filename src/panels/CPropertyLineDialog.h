/*
 * Declares the panel for the pen and arrowheads of line items. CValues holds the merge of all
 * selected line properties, and the private helpers turn control edits into update records or
 * stored defaults.
 */
#pragma once

#include "items/CCLineProperty.h"
#include "panels/CPanelValue.h"
#include "panels/CPropertyBaseDialog.h"

class CDashStyleCombo;
class CPanelSpin;
class CTriStateCheck;
class CIPUP_LineBase;
class QComboBox;
class QLineEdit;
class QPushButton;

// Pen and arrowheads of line items (items with CCLineProperty).
class CPropertyLineDialog : public CPropertyBaseDialog
{
    Q_OBJECT

public:
    static constexpr int kTemplateId = 350;

    explicit CPropertyLineDialog(CPlexaDoc& doc, QWidget* parent = nullptr);

    bool AcceptsItem(const CPlexaDoc& doc, const CCItem& item) const override;
    void LoadFromItems(const CCData& data, const ItemList& items) override;

    // Per-field state and value, merged over all selected line properties.
    struct CValues
    {
        CPanelValue<int> dash;
        CPanelValue<float> width;
        CPanelValue<quint32> color;
        CPanelValue<bool> roundJoins;
        CPanelValue<bool> startArrow;
        CPanelValue<bool> endArrow;
        CPanelValue<int> arrowKind;
        CPanelValue<float> arrowWidth;
        CPanelValue<float> arrowLength;

        void Merge(const CCLineProperty& p);
        // A copy of the defaults with each uniform field laid over it.
        CCLineProperty OverDefaults(const CCLineProperty& defaults) const;
    };
    // Static, so StoreAsDefault can gather from the document's items just as LoadFromItems gathers
    // from its list.
    static CValues Collect(const ItemList& items);

private:
    void Send(int bit, int kind, bool refresh, const std::function<void(CIPUP_LineBase&)>& fill);
    // A size box with its spin: width (0x1, kind 5), arrowhead width (0x80,
    // kind 15) or length (0x100, kind 16).
    void ConnectSizeBox(QLineEdit* edit, CPanelSpin* spin, int bit, int kind);
    void StoreAsDefault();

    CDashStyleCombo* m_dash = nullptr;
    QLineEdit* m_width = nullptr;
    CTriStateCheck* m_roundJoins = nullptr;
    CTriStateCheck* m_startArrow = nullptr;
    CTriStateCheck* m_endArrow = nullptr;
    QComboBox* m_arrowKind = nullptr;
    QLineEdit* m_arrowWidth = nullptr;
    QLineEdit* m_arrowLength = nullptr;
    // The index returned by AddColorSlot; it is -1 until construction sets it.
    int m_colorSlot = -1;
};
