#pragma once

#include "items/CCItem.h"
#include "items/CCItemEditingState.h"
#include "text/CCTextLine.h"
#include "text/CCTextPosition.h"

#include <QBrush>
#include <array>
#include <optional>
#include <memory>
#include <vector>

class CHitTestResultTextItem;
class CIPUP_TextItem;
class CProfile;

// Editing state of a text item handed out before an undo snapshot is left.
class CCustomPositionDataTextItem : public CCItemEditingState
{
public:
    PLEXA_RECORD_NAME(CCustomPositionDataTextItem, CCustomPositionDataItem)

    bool editing = false;
    CCTextPosition caret;
    CCTextPosition selectionAnchor;
    float preferredCaretX = -1.0f;
    std::vector<std::shared_ptr<CIPUP_TextItem>> pendingStyle;
};

// The rich text box of the canvas: lines of styled runs placed at an anchor
// (the first line's baseline point; its x is the left edge, the centre or the
// right edge of the text box by alignment) and rotated about it. Lines break
// only where the user typed a break.
class CCTextItem : public CCItem
{
public:
    enum Alignment : int { AlignLeft = 0, AlignCenter = 1, AlignRight = 2 };
    // Limits of an insertion (refused with the error beep as a whole).
    static constexpr int kMaxLines = 4096;
    static constexpr int kMaxLineLength = 32000;

    struct CAnchor
    {
        float x = 0.0f;
        float y = 0.0f;
    };

    CCTextItem();

    std::vector<CCTextLinePtr> lines;
    CAnchor anchor;
    float rotation = 0.0f;        // hundredths of a degree, [-18000, 18000]
    qint32 alignment = AlignLeft;
    float lineSpacing = 140.0f;   // percent of the font size, 100-300
    qint32 quality = 0;           // 0 sharp, 1 smooth (others draw as 0)

    // Editing state (not stored).
    bool editing = false;
    CCTextPosition caret;
    CCTextPosition selectionAnchor;
    float preferredCaretX = -1.0f;   // caret x relative to the text box's left; -1 unset
    std::vector<std::shared_ptr<CIPUP_TextItem>> pendingStyle;

    // ---- identity and copies ---------------------------------------------
    int GetTypeId() const override { return kTypeId; }
    PLEXA_ITEM_KIND(CCTypeId::TextItem, CCItem)
    std::shared_ptr<CCItem> Clone() const override;
    void DeepCopyParts() override;

    // ---- making and storing ----------------------------------------------
    bool InitForTool(int toolIndex) override;
    // InitForTool with the defaults read from `profile`.
    bool InitForTool(int toolIndex, const CProfile& profile);
    void Serialize(CArchive& ar) override;
    std::shared_ptr<CCItem> FinishPlacement(const std::shared_ptr<CCItem>& self) override;
    std::shared_ptr<CCItemEditingState> GetEditingState() const override;
    void RestoreEditingState(const std::shared_ptr<CCItemEditingState>& state) override;

    // ---- drawing and geometry ----------------------------------------------
    void Draw(QPainter& g, const CCDrawContext& ctx) const override;
    QRectF GetRedrawRect(const CCHandleContext& view,
                         const std::shared_ptr<CHitTestResultItem>& hot) const override;
    QRectF GetBounds() const override;
    // The text box, turned about the anchor.
    bool GetConnectionFrame(CCConnectionFrame& out) const override;
    void MoveBy(double dx, double dy) override;
    QPointF GetPosition() const override;
    void SetPosition(const QPointF& p) override;
    QPointF GetCenter() const override;
    bool GetRotation(float& out) const override;
    void RotateAbout(const QPointF& pivot, float angle) override;
    void ScaleAbout(const QPointF& pivot, double factor) override;
    int GetPlacementCursorIndex() const override;

    // ---- placement: the anchor follows the pointer, snapped to the grid ----------
    std::shared_ptr<CAllocationModeData> BeginPlacement(const QPointF& p) override;
    bool WouldPlacementChange(const std::shared_ptr<CAllocationModeData>& placement,
                              const QPointF& p, int keys) const override;
    std::shared_ptr<COnDragResultItem> TrackPlacement(
        const std::shared_ptr<CAllocationModeData>& placement, const QPointF& p, int keys) override;
    void EndPlacement(const std::shared_ptr<CAllocationModeData>& placement) override;

    // ---- mouse: hit testing, selecting, drops (CCTextItemMouse.cpp) --------------
    // The band around a selected text box that grabs the item (window
    // pixels): its frame is drawn in the middle of it.
    static constexpr double kBorderBand = 4.0;
    std::shared_ptr<CHitTestResultItem> HitTest(const CHitTestParam& param, bool selectedPass) const override;
    std::shared_ptr<COnMouseSelectResultItem> OnMouseSelect(
        CPlexaDoc* doc, const CHitTestParam& param, int keys,
        const std::shared_ptr<CHitTestResultItem>& hit) override;
    bool WouldHandleDragChange(const QPointF& p, int keys,
                               const std::shared_ptr<CHitTestResultItem>& hit) const override;
    std::shared_ptr<COnDragResultItem> TrackHandleDrag(
        const QPointF& p, int keys, const std::shared_ptr<CHitTestResultItem>& hit) override;
    std::shared_ptr<CDrawSelResultItem> DrawHandles(
        QPainter& g, const CCHandleContext& view, const std::shared_ptr<CHitTestResultItem>& hot) const override;
    std::shared_ptr<COleDropHitTestResultItem> QueryDrop(const QMimeData& data,
                                                         const CHitTestParam& param) const override;
    bool AcceptsDropAt(const std::shared_ptr<COleDropHitTestResultItem>& hit) const override;
    bool ApplyDrop(const QMimeData& data, const std::shared_ptr<COleDropHitTestResultItem>& hit) override;
    void DrawDropCaret(QPainter& g, const CCHandleContext& view,
                       const std::shared_ptr<COleDropHitTestResultItem>& hit) const override;

    // The caret position nearest to canvas point `p` (turned back with the
    // text). Above the text box: (0, 0), below it: the end of the text, both
    // without a hit. Beside a line: its start or end, a hit when the gap is
    // within `tolerance` (distance = the gap). On the line: distance 0.
    std::shared_ptr<CHitTestResultTextItem> PositionFromPoint(const QPointF& p, double tolerance) const;
    // The word around code unit `offset` of run `run` of line `line`: the
    // neighbouring clusters of the same character class, never crossing the
    // run. Line offsets [start, end).
    std::pair<int, int> WordBoundsAt(int line, int run, int offset) const;
    // True when the character at (line, ch) lies inside the selection.
    bool IsCharSelected(const CCTextPosition& p) const;
    // The caret at `p` as CaretQuad draws it (its left edge on the position).
    std::array<QPointF, 4> CaretQuadAt(const CCTextPosition& p, double width) const;

    // ---- keys, typing and properties ---------------------------------------
    std::shared_ptr<CKeyInputResultItem> ClassifyKey(CPlexaDoc* doc, const CCKeyInput& key) override;
    void ApplyKey(const CCKeyInput& key) override;
    std::shared_ptr<CKeyInputResultItem> ClassifyText(const QString& text) override;
    bool ApplyText(const QString& text) override;
    // `wholeItem`: the text is selected as a whole and no caret of it is
    // shown; an editing state left from earlier typing then ends, so run
    // values reach all of the text (see ApplyPropertyUpdate).
    bool WillApplyPropertyUpdate(const CIPUP& update, bool wholeItem) override;
    // Run values go to the selection (or the caret's blank line) while
    // editing, to every run otherwise or when the record's wholeItem is set.
    std::shared_ptr<CUpdatePropertyResult> ApplyPropertyUpdate(const CIPUP& update) override;
    QString GetReconversionText() const override;
    // While editing: Delete (57632) removes the selection or the cluster
    // after the caret, Copy (57634) and Cut (57635) put the selection on the
    // clipboard, Paste (57637) inserts the clipboard's text at the caret,
    // Select All (57642) selects the whole text. Other commands, and every
    // command while not editing, act on whole items.
    std::shared_ptr<CCmdMsgResultItem> OnCommand(int command) override;
    void ExecuteCommand(int command) override;
    bool UpdateCommandUI(int command, CCmdUI& ui) const override;
    // The caret as four corners in canvas units (top of the caret's left
    // edge, top right, bottom right, bottom left), turned with the text;
    // `width` is the caret's width in canvas units. None while not editing.
    std::optional<std::array<QPointF, 4>> CaretQuad(double width) const;

    void DescribeInfo(CIndentedJsonWriter& out) const override;

    // ---- HTML output ------------------------------------------------------------
    void EmitHtml(CHtmlGenContext& writer) const override;
    void PrepareHtml(CHtmlGenContext& writer) const override;

    // ---- layout ---------------------------------------------------------------
    // Measures the runs (cached) and places lines and runs. Results are kept
    // in the lines and runs and in the boxes below.
    void Layout() const;
    // Text box in canvas units (unrotated) and relative to the anchor.
    QRectF TextBox() const;
    QRectF RelativeBox() const;
    // Baseline y of each line (unrotated canvas units).
    std::vector<double> Baselines() const;
    // Rendering quality used for measuring and drawing (0 or 1).
    int EffectiveQuality() const { return quality == 1 ? 1 : 0; }
    QPointF Anchor() const { return QPointF(anchor.x, anchor.y); }

    // ---- editing model ---------------------------------------------------------
    CCTextPosition SelectionStart() const { return std::min(caret, selectionAnchor); }
    CCTextPosition SelectionEnd() const { return std::max(caret, selectionAnchor); }
    bool HasSelection() const { return caret != selectionAnchor; }
    // The text is taken as a whole again (selected by a band, styled with
    // no caret shown): its editing state, caret selection and held styles end.
    void LeaveEditing();
    // True when the selection holds at least one character (a line break
    // alone holds none).
    bool SelectionHasCharacters() const;
    bool IsValidPosition(const CCTextPosition& p) const;
    int LineLength(int line) const;
    QString GetText() const;   // lines joined by "\r\n"
    QString SelectedText() const;

    // Caret placement; ch == -1 keeps the column (preferredCaretX).
    void MoveCaret(const CCTextPosition& p, bool extend);
    // Inserts plain text at the caret, replacing the selection. False, with
    // nothing changed, when the result would break the line or length limits
    // (the caller sounds the error beep).
    bool InsertText(const QString& text, bool select);
    // Whether InsertText(text) at the caret stays within the limits (the
    // caret and the anchor must be valid positions).
    bool CanInsertText(const QString& text) const;
    // Inserts styled lines (private copies are made). Same limits.
    bool InsertStyledLines(const std::vector<CCTextLinePtr>& newLines, bool select);
    // Removes the selection; answers the style of its first run with the
    // pending style applied, or null when the selection was empty.
    std::shared_ptr<CCTextDeco> DeleteSelection();
    // The Delete key: the selection, the cluster after the caret or the break
    // after the line.
    void DeleteForward();
    // The Backspace key.
    void DeleteBackward();
    // Char offset in `line` nearest to canvas x (unrotated).
    int CharAtX(int line, double x) const;
    // Unrotated canvas x of a position.
    double XOfPosition(const CCTextPosition& p) const;
    // Styles shown by the property panel (see the editing rules).
    std::vector<CCTextDeco> StylesForPanel() const;
    // Style of the run before the caret.
    const CCTextDeco& CaretStyle() const;

    // "DefaultTextProperties": alignment, line spacing and quality a new
    // text starts with.
    void SaveAsDefaults(CProfile& profile) const;

private:
    // Replaces line `lineIndex` by `built`, appends `tail` to the last of
    // them and puts the caret before the tail.
    bool SpliceLines(int lineIndex, std::vector<CCTextLinePtr> built,
                     const std::vector<CCTextElementPtr>& tail, const CCTextDeco& style,
                     bool select);
    // Positions kept inside the text (the lines may have been replaced
    // under an old caret).
    CCTextPosition ClampPosition(const CCTextPosition& p) const;
    void ClampPositions();

    struct CLayoutResult
    {
        QRectF box;           // canvas units
        QRectF relative;      // (0, -ascent, width, height) relative to the anchor
        std::vector<double> baselines;
    };

    void ApplyRunUpdate(const CIPUP_TextItem& update, bool wholeItem);
    void ApplyItemUpdate(const CIPUP_TextItem& update);
    CCTextDeco ApplyPending(const CCTextDeco& style) const;
    void JoinWithNext(int line);
    bool FitsLimits(int pieceCount, const std::vector<int>& pieceLengths) const;
    QBrush MakeBrush(const CCColorSpec& color) const;
    bool WordLeft(CCTextPosition& p) const;
    bool WordRight(CCTextPosition& p) const;
    std::shared_ptr<CKeyInputResultItem> ClassifyMove(const CCKeyInput& key);

    mutable CLayoutResult m_layout;
};
