#pragma once

#include "panels/CPropertyBaseDialog.h"

class QLineEdit;

// The drawing's own settings, shown when nothing is selected and no tool is
// chosen: canvas size and background.
class CPropertyCanvasDialog : public CPropertyBaseDialog
{
    Q_OBJECT

public:
    static constexpr int kTemplateId = 357;

    explicit CPropertyCanvasDialog(CPlexaDoc& doc, QWidget* parent = nullptr);

    // Items never; the panel is for the empty list.
    bool AcceptsItem(const CPlexaDoc& doc, const CCItem& item) const override;
    bool AcceptsItems(const CCData& data, const ItemList& items) const override;
    void LoadFromItems(const CCData& data, const ItemList& items) override;

private:
    void SendExtent(int bit, int kind, const QString& text);
    void StoreAsDefault();

    QLineEdit* m_width = nullptr;
    QLineEdit* m_height = nullptr;
    int m_colorSlot = -1;
};
