#pragma once

#include "items/CCItemLabel.h"
#include "text/CCTextItem.h"

#include <memory>
#include <vector>

class CArchive;
class CProfile;

// The text body of a label: a text item whose lines are the rows the label's
// paragraphs wrap into. Caret moves, selection and the mouse work on the rows
// as on the lines of a text box; every edit first joins the rows back into
// paragraphs, lets the text item edit them, and wraps them again, so that the
// text never holds a break the user did not type.
class CCLabelBody : public CCTextItem
{
public:
    std::shared_ptr<CCItem> Clone() const override { return CloneAs(*this); }

    // Per line: true when the next line continues its paragraph (a break
    // made by wrapping). Kept as long as `lines`; shorter means none.
    std::vector<bool> softAfter;
    // Width (canvas pixels) the rows were wrapped to; negative before the
    // first wrap.
    double flowWidth = -1.0;

    // Where the label sits in its item (the horizontal place is the text's
    // alignment); stored with the label.
    enum VerticalAlignment : qint32 { AlignTop = 0, AlignMiddle = 1, AlignBottom = 2 };
    static constexpr float kDefaultMargin = 4.0f;
    static constexpr float kMaxMargin = 1000.0f;
    qint32 verticalAlignment = AlignMiddle;
    float margin = kDefaultMargin;   // canvas pixels inside the item's frame on each side

    // Joins the rows into paragraphs, caret and selection kept on their
    // characters.
    void Unflow();
    // Wraps every paragraph to `width` (joining the rows first).
    void Flow(double width);
    // Where paragraph `line` breaks for `width`: offsets in it where a new
    // row starts, ascending. Latin words break at spaces (a word longer than
    // the width inside it), Japanese and other scripts written without
    // spaces between any two characters, but never before closing
    // punctuation nor after an opening bracket.
    std::vector<int> BreaksFor(const CCTextLine& line, double width) const;
    // The paragraphs as private lines (the rows joined).
    std::vector<CCTextLinePtr> Paragraphs() const;
    bool IsSoftAfter(size_t line) const { return line < softAfter.size() && softAfter[line]; }

    // Edits act on the paragraphs and wrap again afterwards. The update's
    // label values (vertical alignment, margin) set those above.
    void ApplyKey(const CCKeyInput& key) override;
    bool ApplyText(const QString& text) override;
    bool WillApplyPropertyUpdate(const CIPUP& update, bool wholeItem) override;
    std::shared_ptr<CUpdatePropertyResult> ApplyPropertyUpdate(const CIPUP& update) override;
    // Copy takes the paragraphs' text; Paste inserts in place (the label's
    // item stays where it is, so no replacement item can be handed out).
    std::shared_ptr<CCmdMsgResultItem> OnCommand(int command) override;
    void ExecuteCommand(int command) override;
    // Texts are typed or pasted into a label, never dropped.
    std::shared_ptr<COleDropHitTestResultItem> QueryDrop(const QMimeData& data,
                                                         const CHitTestParam& param) const override;

private:
    void Reflow();
};

// A label as the text layer makes it: the body above laid out in the item's
// inner box (its frame less the body's margin on each side), at one of nine
// places by the body's horizontal and vertical alignment.
class CCLabelText : public CCItemLabel
{
public:
    using VerticalAlignment = CCLabelBody::VerticalAlignment;
    static constexpr qint32 AlignTop = CCLabelBody::AlignTop;
    static constexpr qint32 AlignMiddle = CCLabelBody::AlignMiddle;
    static constexpr qint32 AlignBottom = CCLabelBody::AlignBottom;
    static constexpr float kMaxMargin = CCLabelBody::kMaxMargin;
    // Record tag of a stored label.
    static constexpr quint8 kTag = 0x4C;
    static constexpr quint16 kVersion = 0;

    CCLabelText();

    // A new, empty label centred in its box in the styles new texts get,
    // with a caret in it.
    static std::shared_ptr<CCLabelText> CreateForEditing(const CProfile& profile);

    const std::shared_ptr<CCLabelBody>& TextBody() const { return m_body; }

    // ---- CCItemLabel -------------------------------------------------------------
    std::shared_ptr<CCItemLabel> Clone() const override;
    bool IsEmpty() const override;
    bool IsEditing() const override;
    QString GetText() const override;
    void Place(const CCLabelFrame& frame) const override;
    QRectF Bounds() const override;
    void Draw(QPainter& g, const CCDrawContext& ctx) const override;
    void PrepareHtml(CHtmlGenContext& writer) const override;
    void EmitHtml(CHtmlGenContext& writer) const override;
    void DescribeInfo(CIndentedJsonWriter& out) const override;
    void Scale(double factor) override;
    std::shared_ptr<CCItem> Body() const override { return m_body; }

    // Record tag 0x4C, version 0: vertical alignment, margin, then the text
    // item record of the paragraphs (its anchor and rotation are laid out
    // anew from the item). Loading checks like every record and limits the
    // values to their ranges.
    void Serialize(CArchive& ar);

private:
    std::shared_ptr<CCLabelBody> m_body;
};
