/*
 * Declares the property panel for the outline and fill of closed-shape items. It merges each
 * selected item's CCClosedShapeProperty into CValues, shows the result, and sends each control
 * edit as a CIPUP_ClosedShapeBase record through Send. StoreAsDefault writes the uniform values
 * over the stored defaults.
 */
#pragma once

#include "items/CCClosedShapeProperty.h"
#include "panels/CPanelValue.h"
#include "panels/CPropertyBaseDialog.h"

class CDashStyleCombo;
class CIPUP_ClosedShapeBase;
class CPanelSpin;
class CTriStateCheck;
class QLineEdit;
class QPushButton;

// Outline and fill of closed shapes (items with CCClosedShapeProperty).
class CPropertyClosedShapeDialog : public CPropertyBaseDialog
{
    Q_OBJECT

public:
    static constexpr int kTemplateId = 331;

    explicit CPropertyClosedShapeDialog(CPlexaDoc& doc, QWidget* parent = nullptr);

    bool AcceptsItem(const CPlexaDoc& doc, const CCItem& item) const override;
    void LoadFromItems(const CCData& data, const ItemList& items) override;

    // The values the panel shows (state and value per field).
    struct CValues
    {
        CPanelValue<bool> lineOn;
        CPanelValue<float> lineWidth;
        CPanelValue<int> dash;
        // The outline colour is one 32-bit value, while the fill below keeps a whole CCColorSpec.
        CPanelValue<quint32> lineColor;
        CPanelValue<bool> roundJoins;
        CPanelValue<bool> fillOn;
        CPanelValue<CCColorSpec> fill;

        // Folds one item's property into every field, so after all items each field is uniform
        // only if the items agree on it.
        void Merge(const CCClosedShapeProperty& p);
        // The stored defaults with every uniform value laid over them.
        CCClosedShapeProperty OverDefaults(const CCClosedShapeProperty& defaults) const;
    };
    const CValues& Values() const { return m_values; }
    // Static, so values can be gathered from any item list without a panel instance.
    static CValues Collect(const ItemList& items);

private:
    void Send(int bit, int kind, bool refresh, const std::function<void(CIPUP_ClosedShapeBase&)>& fill);
    void OnWidthSpin(int step);
    void StoreAsDefault();

    // The merged values handed out by Values().
    CValues m_values;
    CTriStateCheck* m_lineOn = nullptr;
    CDashStyleCombo* m_dash = nullptr;
    QLineEdit* m_width = nullptr;
    CPanelSpin* m_widthSpin = nullptr;
    CTriStateCheck* m_roundJoins = nullptr;
    CTriStateCheck* m_fillOn = nullptr;
    // Index of the outline colour slot; it stays -1 until a slot is set up.
    int m_lineColorSlot = -1;
    int m_fillSlot = -1;
    QPushButton* m_default = nullptr;
};
