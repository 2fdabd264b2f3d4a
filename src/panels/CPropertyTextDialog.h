#pragma once

#include "items/CCColorSpec.h"
#include "panels/CPanelValue.h"
#include "panels/CPropertyBaseDialog.h"

class CCTextDeco;
class CCTextItem;
class CFontComboBox;
class CIPUP_TextItem;
class QComboBox;
class QLineEdit;
class QPushButton;

// Character and paragraph style of text items. While a text is being edited
// the values come from the characters of its selection, otherwise from all of
// its text.
class CPropertyTextDialog : public CPropertyBaseDialog
{
    Q_OBJECT

public:
    static constexpr int kTemplateId = 312;

    explicit CPropertyTextDialog(CPlexaDoc& doc, QWidget* parent = nullptr);

    // Opens the page export's font-mapping dialog for a face. Without one the
    // "HTMLフォント..." button stays disabled; with one it is enabled while a
    // face is chosen.
    using FontMappingDialog = std::function<void(QWidget* owner, const QString& face)>;
    void SetFontMappingDialog(FontMappingDialog dialog);

    bool AcceptsItem(const CPlexaDoc& doc, const CCItem& item) const override;
    void LoadFromItems(const CCData& data, const ItemList& items) override;

    struct CValues
    {
        CPanelValue<QString> face;
        CPanelValue<float> size;          // hundredths of a pixel
        CPanelValue<bool> bold;
        CPanelValue<bool> italic;
        CPanelValue<bool> underline;
        CPanelValue<bool> strikeout;
        CPanelValue<int> alignment;
        CPanelValue<float> lineSpacing;   // percent
        CPanelValue<int> quality;
        CPanelValue<CCColorSpec> color;
        // Of labels only (None while the items include a text box).
        CPanelValue<int> verticalAlignment;
        CPanelValue<float> labelMargin;   // canvas pixels
        bool allLabels = true;

        void MergeStyle(const CCTextDeco& style);
        void MergeItem(const CCTextItem& item);
        // True when all ten values agree, which "既定値にする" needs.
        bool AllUniform() const;
    };
    static CValues Collect(const ItemList& items);

private:
    void Send(int bit, int kind, bool refresh, const std::function<void(CIPUP_TextItem&)>& fill);
    void UpdateButtons(const CValues& values);
    void StoreAsDefault();

    CFontComboBox* m_face = nullptr;
    QLineEdit* m_size = nullptr;
    QPushButton* m_bold = nullptr;
    QPushButton* m_italic = nullptr;
    QPushButton* m_underline = nullptr;
    QPushButton* m_strikeout = nullptr;
    QPushButton* m_htmlFont = nullptr;
    QComboBox* m_alignment = nullptr;
    QComboBox* m_quality = nullptr;
    QComboBox* m_verticalAlignment = nullptr;
    QLineEdit* m_labelMargin = nullptr;
    QLineEdit* m_lineSpacing = nullptr;
    QPushButton* m_default = nullptr;
    int m_colorSlot = -1;
    FontMappingDialog m_fontMapping;
};
