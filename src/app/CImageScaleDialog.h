#pragma once

#include <QDialog>
#include <QSize>
#include <optional>

class CProfile;
class QComboBox;
class QLabel;

// Asks the scale of an image export before the file is chosen: image pixels
// per canvas pixel, from the presets below, with the image size it gives.
// The last choice is kept in "Settings"/"ImageExportScale" (percent).
class CImageScaleDialog : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kPresetPercents[] = {25, 50, 100, 150, 200, 300, 400, 800};
    static constexpr int kDefaultPercent = 100;

    CImageScaleDialog(const QSize& canvas, int percent, QWidget* parent = nullptr);

    int Percent() const;
    QComboBox& Choice() { return *m_choice; }

    // Shows the dialog for a canvas of `canvas` pixels; the chosen scale, or
    // nothing when cancelled. Stores the choice.
    static std::optional<double> Ask(const QSize& canvas, CProfile& profile, QWidget* parent);

private:
    void ShowSize();

    QSize m_canvas;
    QComboBox* m_choice = nullptr;
    QLabel* m_size = nullptr;
};
