#pragma once

#include "panels/CPanelValue.h"

#include <QCheckBox>
#include <QComboBox>

class CTriStateCheck;

// Shows a (state, value) pair in the controls that display it: checked or
// unchecked when all items agree, indeterminate otherwise; the entry of the
// value, or no selection.
namespace CPropertyPanelUtil {

inline void ShowCheck(QCheckBox* box, const CPanelValue<bool>& v)
{
    box->setCheckState(!v.IsUniform() ? Qt::PartiallyChecked : (v.value ? Qt::Checked : Qt::Unchecked));
}

inline void ShowIndex(QComboBox* combo, const CPanelValue<int>& v)
{
    combo->setCurrentIndex(v.IsUniform() && v.value >= 0 && v.value < combo->count() ? v.value : -1);
}

} // namespace CPropertyPanelUtil
