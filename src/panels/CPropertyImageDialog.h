#pragma once

#include "panels/CPanelValue.h"
#include "panels/CPropertyBaseDialog.h"

class CFloatingSliderTriggerCtrl;
class CIPUP_Image;
class CTriStateCheck;
class QLineEdit;

// Opacity and flips of picture items (items with CCImageProperty). The
// opacity box has a floating slider whose one drag is one undo step.
class CPropertyImageDialog : public CPropertyBaseDialog
{
    Q_OBJECT

public:
    static constexpr int kTemplateId = 365;

    explicit CPropertyImageDialog(CPlexaDoc& doc, QWidget* parent = nullptr);

    bool AcceptsItem(const CPlexaDoc& doc, const CCItem& item) const override;
    void LoadFromItems(const CCData& data, const ItemList& items) override;

    CFloatingSliderTriggerCtrl* SliderTrigger() const { return m_trigger; }

private:
    // A drag of the opacity slider starts (false) or ends (true).
    void OnSliderTracking(bool ends);

private:
    void Send(int bit, int kind, bool refresh, bool continuing, const std::function<void(CIPUP_Image&)>& fill);

    QLineEdit* m_opacity = nullptr;
    CFloatingSliderTriggerCtrl* m_trigger = nullptr;
    CTriStateCheck* m_flipHorizontal = nullptr;
    CTriStateCheck* m_flipVertical = nullptr;
    bool m_sliderDrag = false;
};
