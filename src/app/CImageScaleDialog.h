#pragma once

#include <QDialog>
#include <QSize>
#include <optional>

class CProfile;
class QCheckBox;
class QComboBox;
class QLabel;

// Asks the scale of an image export before the file is chosen: image pixels
// per canvas pixel, from the presets below, with the image size it gives.
// The last choice is kept in "Settings"/"ImageExportScale" (percent). While
// something is selected it also offers 選択範囲のみ: the picture of the
// selection's drawn bounds instead of the whole canvas.
class CImageScaleDialog : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kPresetPercents[] = {25, 50, 100, 150, 200, 300, 400, 800};
    static constexpr int kDefaultPercent = 100;

    CImageScaleDialog(const QSize& canvas, int percent, QWidget* parent = nullptr);

    int Percent() const;
    QComboBox& Choice() { return *m_choice; }
    // Offers 選択範囲のみ for a selection whose picture is `selection`
    // pixels (at 100 %).
    void OfferSelection(const QSize& selection);
    bool SelectionOnly() const;
    QCheckBox& SelectionBox() { return *m_selectionOnly; }

    struct CChoice
    {
        double scale = 1.0;
        bool selectionOnly = false;
    };
    // Shows the dialog for a canvas of `canvas` pixels (and a selection of
    // `selection` pixels; empty when nothing is selected); the choice, or
    // nothing when cancelled. Stores the scale.
    static std::optional<CChoice> Ask(const QSize& canvas, const QSize& selection, CProfile& profile,
                                      QWidget* parent);

private:
    void ShowSize();

    QSize m_canvas;
    QSize m_selection;
    QComboBox* m_choice = nullptr;
    QCheckBox* m_selectionOnly = nullptr;
    QLabel* m_size = nullptr;
};
