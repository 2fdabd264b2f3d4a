#pragma once

#include "output/CPrintPageLayout.h"

#include <QDialog>
#include <QRect>
#include <optional>

class CCData;
class CProfile;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
struct CPrintPageSettings;

// Where the page-setup dialog was, kept in the "PageDialog" section: the
// normal window rectangle (right and bottom exclusive) and whether it was
// maximised; "Initialized" 1 marks the section as written.
struct CPageDialogPlacement
{
    QRect normal;
    bool maximized = false;

    // Empty when the section was never written, or its rectangle has no area.
    static std::optional<CPageDialogPlacement> Load(const CProfile& profile);
    void Save(CProfile& profile) const;
};

// The page setup of printing, between the print dialog and the job: margins,
// centring, a scale ("調整", optionally shrunk onto one page) or a number of
// pages to fit ("合わせる"), with the page count and a live preview of each
// tiled page on the chosen paper. Every edit goes into the settings at once.
// It ends with 1 ("印刷"), 0 ("閉じる") or 1136 ("<< 戻る": back to the print
// dialog); whichever way it closes, the settings and its placement are saved.
class CPrintPageSetupDialog : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kBack = 1136;

    CPrintPageSetupDialog(const CPrintDeviceMetrics& paper, const CCData& drawing, CPrintPageSettings& settings,
                          CProfile& profile, QWidget* parent = nullptr);

    const CPrintPageLayout& Layout() const { return m_layout; }
    // The page the preview shows (1-based); 0 when there is none.
    int PreviewPage() const;

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildControls();
    void FillControls();
    void UpdateEnabling();
    // Lays the pages out again and refreshes the page list, the labels, the
    // preview and the print button.
    void Recompute();
    void RefillPageCombo();
    void PaintPreview(QPainter& g, const QRect& area) const;

    CPrintDeviceMetrics m_paper;
    const CCData& m_drawing;
    CPrintPageSettings& m_settings;
    CProfile& m_profile;
    CPrintPageLayout m_layout;
    bool m_updating = false;          // controls are being filled: their signals are not edits
    bool m_placementApplied = false;

    QComboBox* m_pageCombo = nullptr;
    QLabel* m_pageCount = nullptr;
    QWidget* m_preview = nullptr;
    QLineEdit* m_margins[4] = {};     // left, top, right, bottom
    QLabel* m_unprintable[4] = {};
    QCheckBox* m_centerH = nullptr;
    QCheckBox* m_centerV = nullptr;
    QRadioButton* m_scaleRadio = nullptr;
    QLineEdit* m_scaleEdit = nullptr;
    QCheckBox* m_onePage = nullptr;
    QRadioButton* m_fitRadio = nullptr;
    QLineEdit* m_pagesX = nullptr;
    QLineEdit* m_pagesY = nullptr;
    QPushButton* m_printButton = nullptr;
};
