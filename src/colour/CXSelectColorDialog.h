#pragma once

#include "colour/CHlsColor.h"
#include "colour/CXColorDialogOwner.h"
#include "items/CCColorSpec.h"

#include <QDialog>
#include <array>
#include <memory>
#include <optional>

class CCheckerBackground;
class CCPaletteElementWnd;
class CColorPaletteHost;
class CColorPickerCtrl;
class CGradBarCtrl;
class CLightnessPickerCtrl;
class CXColorSampleCtrl;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QScrollBar;
class QSlider;
class QWidget;

// The modeless colour dialog "色の設定": edits one colour record (a solid ARGB
// colour or, when the owner allows it, a linear gradient) and reports every
// effective edit to its owner at once, so the selection changes live. It
// offers the hue/saturation field and lightness bar, the opacity bar, A R G B
// and H S L edits (HLS on the 0–240 scale), the hex edit, the gradient bar
// with its direction, and the 48-cell palette shared by every instance.
//
// Reports (CXColorDialogOwner): Changed with the kind of edit after each
// edit whose colour record differs from the last one sent; GestureEnded when a
// gesture that sent something is over (mouse released, edit left or
// confirmed, slider let go, a one-shot edit done), or when another control
// starts a gesture; Closed when the dialog is closed (by the user, Escape or
// close()), after which it deletes itself. A dialog deleted by its owner, or
// with its owner as its parent, reports nothing. Either way it stores its
// place.
class CXSelectColorDialog : public QDialog
{
    Q_OBJECT

public:
    struct Options
    {
        CCColorSpec spec;
        // False when the selection has no single colour: the edits are empty
        // until the user picks one.
        bool defined = true;
        bool gradientAllowed = true;
        // The hex text carries the alpha byte when it is not 255.
        bool showAlphaInHex = false;
        // The window title; "色の設定" when empty.
        QString caption;
        int codeWord = 0;
        // The checker behind transparent samples (the chosen background preset).
        std::shared_ptr<const CCheckerBackground> background;
    };

    enum Field : int { FieldA, FieldR, FieldG, FieldB, FieldH, FieldS, FieldL, FieldCount };

    // The palette cells' menu commands.
    enum PaletteCommand : int {
        ID_CURRENT_COLOR_TO_PALETTE = 32884,
        ID_GRADIENT_TO_PALETTE = 32885,
        ID_DELETE_PALETTE_ENTRY = 32886,
        ID_PALETTE_TO_CURRENT = 32922,
        ID_PALETTE_TO_STOP_SOLID = 32923,
    };

    // `owner` may be null (nothing is reported). Call show(): the dialog
    // then opens where it was last closed, relative to `parent`'s main
    // window (the first time at the top-right of its client area).
    CXSelectColorDialog(CColorPaletteHost& palette, CXColorDialogOwner* owner, const Options& options,
                        QWidget* parent = nullptr);
    ~CXSelectColorDialog() override;

    // ---- state ----------------------------------------------------------
    const CCColorSpec& Spec() const { return m_spec; }
    bool IsDefined() const { return m_defined; }
    bool IsGradientAllowed() const { return m_gradientAllowed; }
    int CurrentStop() const { return m_currentStop; }
    // The colour the edits show: the solid colour or the current stop's.
    quint32 CurrentColor() const { return m_argb; }
    const CHlsColor& CurrentHls() const { return m_hls; }
    int CodeWord() const { return m_codeWord; }

    // ---- controls ---------------------------------------------------------
    QLineEdit* FieldEdit(Field field) const { return m_edits[field]; }
    QLineEdit* HexEdit() const { return m_hexEdit; }
    QSlider* OpacityBar() const { return m_opacityBar; }
    QComboBox* KindCombo() const { return m_kindCombo; }
    CGradBarCtrl* GradBar() const { return m_gradBar; }
    QLineEdit* DirectionEdit() const { return m_directionEdit; }
    QScrollBar* DirectionBar() const { return m_directionBar; }
    CColorPickerCtrl* Picker() const { return m_picker; }
    CLightnessPickerCtrl* LightnessPicker() const { return m_lightness; }
    CXColorSampleCtrl* Sample() const { return m_sample; }
    CCPaletteElementWnd* PaletteCell(int index) const;

    // ---- palette menu -------------------------------------------------------
    // The menu a right click on `cell` opens (the caller owns it).
    QMenu* BuildPaletteMenu(int cell, QWidget* parent);
    bool IsPaletteCommandEnabled(int command, int cell) const;
    void RunPaletteCommand(int command, int cell);

Q_SIGNALS:
    // The palette cells were redrawn from the shared palette.
    void paletteRefreshed();
    // Text for a status line (the gradient bar's position and colour).
    void statusText(const QString& text);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void BuildControls();
    QWidget* BuildGradientRow();
    QWidget* BuildPaletteFrame();
    void ConnectControls();
    void PlaceAtRememberedPosition();
    void LayoutPaletteCells();
    void RefreshPaletteCells();

    // The current colour from the colour record (solid colour or current stop).
    void LoadCurrentFromSpec();
    // The current colour into the colour record.
    void StoreCurrentIntoSpec();
    // Writes every control from the state; `skip` keeps its text (the edit
    // being typed in).
    void RefreshControls(QWidget* skip = nullptr);

    // After an edit made with `source`: the state is written back into the
    // colour record, the controls follow, and the owner hears of it.
    void Commit(int change, QObject* source, QWidget* skip = nullptr);
    void BeginGesture(QObject* source);
    void EndGesture();
    void Notify(const CXColorDialogNotice& notice);
    // The end of the dialog: the last reports (when `report`) and its place.
    void Finish(bool report);

    void OnFieldEdited(Field field, const QString& text);
    void OnHexEdited(const QString& text);
    void OnEditLeft();
    void OnColorPicked(int hue, int saturation);
    void OnLightnessPicked(int lightness);
    void OnOpacity(int alpha);
    void OnKindChosen(int index);
    void OnDirectionTyped(const QString& text);
    void OnDirectionBar(int position);
    void OnStopPressed(int index);
    void OnStopDragged(bool copy, double percent);
    void OnBarClicked(double percent, quint32 color);
    void OnStopRemove(int index);
    void OnPaletteCell(int cellId, int event);
    void ApplyPaletteCell(int cell);
    void SetCurrentRgb(quint32 rgb);

    // Raises the update depth for one scope: edits the dialog writes itself
    // are not taken as the user's.
    class CInternalUpdateAnchor
    {
    public:
        explicit CInternalUpdateAnchor(int& depth) : m_depth(depth) { ++m_depth; }
        ~CInternalUpdateAnchor() { --m_depth; }
        CInternalUpdateAnchor(const CInternalUpdateAnchor&) = delete;
        CInternalUpdateAnchor& operator=(const CInternalUpdateAnchor&) = delete;

    private:
        int& m_depth;
    };

    CColorPaletteHost& m_palette;
    CXColorDialogOwner* m_owner;
    std::shared_ptr<const CCheckerBackground> m_background;
    int m_codeWord;
    bool m_gradientAllowed;
    bool m_showAlphaInHex;

    CCColorSpec m_spec;
    bool m_defined;
    quint32 m_argb = 0xFF000000u;
    CHlsColor m_hls;
    int m_currentStop = 0;
    std::optional<CCColorSpec> m_lastSent;
    int m_updateDepth = 0;
    // The control whose gesture has sent something not yet ended.
    QObject* m_gestureSource = nullptr;
    bool m_gestureOpen = false;
    // A Ctrl-drag made its copy; later steps move the copy.
    bool m_dragCopied = false;
    int m_pressedCell = -1;
    bool m_finished = false;
    bool m_placedShown = false;

    std::array<QLineEdit*, FieldCount> m_edits{};
    QLineEdit* m_hexEdit = nullptr;
    QSlider* m_opacityBar = nullptr;
    QWidget* m_gradientRow = nullptr;
    QComboBox* m_kindCombo = nullptr;
    CGradBarCtrl* m_gradBar = nullptr;
    QLineEdit* m_directionEdit = nullptr;
    QScrollBar* m_directionBar = nullptr;
    CColorPickerCtrl* m_picker = nullptr;
    CLightnessPickerCtrl* m_lightness = nullptr;
    CXColorSampleCtrl* m_sample = nullptr;
    QFrame* m_paletteFrame = nullptr;
    std::array<CCPaletteElementWnd*, 48> m_cells{};
};
