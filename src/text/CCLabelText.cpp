/*
 * Keeps a label's text as a text item whose lines are wrapped rows, with a softAfter flag for each
 * row that its paragraph continues past. Unflow joins the rows into paragraphs, and Flow splits
 * each paragraph at the offsets BreaksFor finds. Both carry the caret and the selection anchor
 * across. Every edit entry point runs Unflow, then the base text item's edit, then Reflow.
 * CCLabelText owns the body and places it in its frame less the margin, wrapping again only when
 * the width changes. It stores the paragraphs rather than the rows.
 */
#include "CCLabelText.h"

#include "archive/CArchive.h"
#include "items/CCGeometry.h"
#include "items/CCmdMsgResultItem.h"
#include "items/CIPUP.h"
#include "items/COleDropHitTestResultItem.h"
#include "platform/CCommandIds.h"
#include "platform/CSystemBeep.h"
#include "text/CCTextClipboard.h"
#include "platform/CIndentedJsonWriter.h"
#include "platform/CProfile.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

// U+3000, the ideographic space, counts as a space just like the ASCII space and the tab.
bool IsSpace(QChar c) { return c == u' ' || c == u'\t' || c == QChar(0x3000); }

// Characters of scripts written without spaces: a row may end between any
// two of them.
bool IsWide(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x2E80 && u <= 0x9FFF) || (u >= 0xAC00 && u <= 0xD7AF) || (u >= 0xF900 && u <= 0xFAFF)
        || (u >= 0xFE30 && u <= 0xFE4F) || (u >= 0xFF00 && u <= 0xFFEF) || c.isSurrogate();
}

// Characters no row starts with (closing punctuation, small kana, marks of
// iteration and prolonged sound) and those no row ends with (opening brackets).
bool NoRowStart(QChar c)
{
    static const QString set = QStringLiteral("、。，．・：；？！ー）」』】〕］｝〉》”’ゝゞヽヾ々ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ,.:;?!)]}%");
    return set.contains(c);
}

bool NoRowEnd(QChar c)
{
    static const QString set = QStringLiteral("（「『【〔［｛〈《“‘([{");
    return set.contains(c);
}

// A position of a paragraph: its index among the paragraphs and the offset in
// its joined text.
struct CParagraphPos
{
    int paragraph = 0;
    int offset = 0;
};

} // namespace

// ---- wrapping -------------------------------------------------------------------------

std::vector<CCTextLinePtr> CCLabelBody::Paragraphs() const
{
    std::vector<CCTextLinePtr> result;
    CCTextLinePtr current;
    for (size_t i = 0; i < lines.size(); ++i) {
        // The lines are deep copies, so changes to the result never reach the body's rows.
        const CCTextLinePtr copy = lines[i]->DeepCopy();
        if (current)
            current->runs.insert(current->runs.end(), copy->runs.begin(), copy->runs.end());
        else
            current = copy;
        // A row without a soft break ends its paragraph. The check after the loop closes a
        // paragraph whose last row still carries a soft flag.
        if (!IsSoftAfter(i)) {
            current->Normalize();
            result.push_back(current);
            current.reset();
        }
    }
    if (current) {
        current->Normalize();
        result.push_back(current);
    }
    return result;
}

void CCLabelBody::Unflow()
{
    bool anySoft = false;
    for (size_t i = 0; i < lines.size(); ++i)
        anySoft = anySoft || IsSoftAfter(i);
    // Without any soft break the lines already are paragraphs; only softAfter is resized to match
    // them.
    if (!anySoft) {
        softAfter.assign(lines.size(), false);
        return;
    }
    // Positions by paragraph, before the rows are joined.
    std::vector<int> paragraphOf(lines.size());
    std::vector<int> offsetOf(lines.size());
    int paragraph = 0;
    int offset = 0;
    // Example: rows "abc" (soft), "de" (soft), "f" give paragraph 0 for each row, with offsets 0,
    // 3 and 5.
    for (size_t i = 0; i < lines.size(); ++i) {
        paragraphOf[i] = paragraph;
        offsetOf[i] = offset;
        if (IsSoftAfter(i)) {
            offset += lines[i]->Length();
        } else {
            ++paragraph;
            offset = 0;
        }
    }
    auto map = [&](const CCTextPosition& p) {
        const size_t l = static_cast<size_t>(std::clamp(p.line, 0, static_cast<int>(lines.size()) - 1));
        // Continuing the example, a caret at row 1, character 1 maps to paragraph 0, offset 4.
        return CCTextPosition{paragraphOf[l], offsetOf[l] + p.ch};
    };
    const CCTextPosition newCaret = map(caret);
    const CCTextPosition newAnchor = map(selectionAnchor);

    std::vector<CCTextLinePtr> joined;
    for (size_t i = 0; i < lines.size(); ++i) {
        // The runs are appended to the shared line object of the previous row, so the first row of
        // each paragraph is changed in place.
        if (i > 0 && IsSoftAfter(i - 1)) {
            CCTextLine& into = *joined.back();
            into.runs.insert(into.runs.end(), lines[i]->runs.begin(), lines[i]->runs.end());
        } else {
            joined.push_back(lines[i]);
        }
    }
    // The runs stay as the rows had them, measured: an edit then measures
    // only the runs it changes, and rows that wrap as before keep theirs.
    lines = std::move(joined);
    softAfter.assign(lines.size(), false);
    caret = newCaret;
    selectionAnchor = newAnchor;
}

std::vector<int> CCLabelBody::BreaksFor(const CCTextLine& line, double width) const
{
    std::vector<int> breaks;
    // The clusters are measured at the body's effective quality, the same quality used for
    // drawing.
    const int q = EffectiveQuality();
    const QString text = line.GetText();
    // Clusters of the whole paragraph: start offset and advance.
    std::vector<int> starts;
    std::vector<double> advances;
    int runStart = 0;
    for (const CCTextElementPtr& run : line.runs) {
        const CCTextElement::CMeasurement& m = run->Measure(q);
        const auto& clusters = run->Clusters();
        for (size_t c = 0; c < clusters.size(); ++c) {
            starts.push_back(runStart + clusters[c].start);
            // A cluster with no measured rectangle counts as zero width.
            advances.push_back(c < m.clusterRects.size() ? m.clusterRects[c].width() : 0.0);
        }
        runStart += run->Length();
    }
    const size_t n = starts.size();
    double rowWidth = 0.0;
    size_t rowStart = 0;
    // This only ever holds a cluster after the row's first one, because no chance is recorded at
    // the row start.
    size_t lastChance = 0;   // a cluster a row may start with; 0 for none
    for (size_t i = 0; i < n; ++i) {
        const QChar cur = text.at(starts[i]);
        if (i > rowStart) {
            const QChar prev = text.at(starts[i] - 1);
            // A break chance lies at the first non-space character after a space.
            const bool afterSpace = IsSpace(prev) && !IsSpace(cur);
            const bool wide = (IsWide(prev) || IsWide(cur)) && !IsSpace(cur);
            // Kinsoku rule: a chance is dropped if the next row would start with closing
            // punctuation or the current row would end with an opening bracket.
            if ((afterSpace || wide) && !NoRowStart(cur) && !NoRowEnd(prev))
                lastChance = i;
        }
        // Spaces hang at the end of a row rather than start the next one.
        if (i > rowStart && rowWidth + advances[i] > width && !IsSpace(cur)) {
            // Without a chance the row is cut at the overflowing cluster itself, which breaks a
            // long word inside.
            const size_t cut = lastChance > rowStart ? lastChance : i;
            breaks.push_back(starts[cut]);
            rowWidth = 0.0;
            // Clusters between the cut and i move to the new row and carry their width. Example:
            // width 10, "ab cd" with 3 per cluster: "c" would make 12, so the cut is at 3 and the
            // result is {3}.
            for (size_t k = cut; k < i; ++k)
                rowWidth += advances[k];
            rowStart = cut;
            lastChance = 0;
        }
        rowWidth += advances[i];
    }
    return breaks;
}

void CCLabelBody::Flow(double width)
{
    // Flow works on paragraphs, so any earlier rows are joined first.
    Unflow();
    flowWidth = width;
    std::vector<CCTextLinePtr> rows;
    std::vector<bool> soft;
    std::vector<CParagraphPos> rowOrigin;   // paragraph and start offset of each row
    for (size_t p = 0; p < lines.size(); ++p) {
        const CCTextLinePtr& line = lines[p];
        const std::vector<int> breaks = BreaksFor(*line, width);
        if (breaks.empty()) {
            rows.push_back(line);
            soft.push_back(false);
            rowOrigin.push_back({static_cast<int>(p), 0});
            continue;
        }
        // Cut from the end so the earlier offsets stay valid.
        std::vector<CCTextLinePtr> pieces;
        for (auto it = breaks.rbegin(); it != breaks.rend(); ++it) {
            // SplitAt's result is used as the index of the run where the piece starts.
            const int cut = line->SplitAt(*it);
            auto piece = std::make_shared<CCTextLine>();
            piece->runs.assign(line->runs.begin() + cut, line->runs.end());
            line->runs.erase(line->runs.begin() + cut, line->runs.end());
            pieces.push_back(piece);
        }
        rows.push_back(line);
        soft.push_back(true);
        rowOrigin.push_back({static_cast<int>(p), 0});
        // The pieces were collected last first, so they are added in reverse. Every row of the
        // paragraph except its last is marked soft.
        for (size_t k = pieces.size(); k-- > 0;) {
            rows.push_back(pieces[k]);
            soft.push_back(k != 0);
            rowOrigin.push_back({static_cast<int>(p), breaks[breaks.size() - 1 - k]});
        }
    }
    // Example: breaks {3, 5} give row origins 0, 3 and 5. Offset 5 maps to the third row at
    // character 0, so a caret at a break lands at the start of the next row.
    auto map = [&](const CCTextPosition& pos) {
        // The last row of the paragraph that starts at or before the offset.
        CCTextPosition result = pos;
        for (size_t r = 0; r < rows.size(); ++r) {
            if (rowOrigin[r].paragraph == pos.line && rowOrigin[r].offset <= pos.ch) {
                result.line = static_cast<int>(r);
                result.ch = pos.ch - rowOrigin[r].offset;
            }
        }
        return result;
    };
    const CCTextPosition newCaret = map(caret);
    const CCTextPosition newAnchor = map(selectionAnchor);
    // Pieces of one style left side by side in a row (by earlier wraps) join.
    for (const CCTextLinePtr& row : rows) {
        for (size_t r = 1; r < row->runs.size(); ++r) {
            // Normalize runs only when two neighbouring runs share a style or a run is empty.
            if (*row->runs[r]->style == *row->runs[r - 1]->style || row->runs[r]->IsEmpty()) {
                row->Normalize();
                break;
            }
        }
    }
    lines = std::move(rows);
    softAfter = std::move(soft);
    caret = newCaret;
    selectionAnchor = newAnchor;
}

void CCLabelBody::Reflow()
{
    // Before the first Flow no width is known, so there is nothing to rewrap.
    if (flowWidth >= 0.0)
        Flow(flowWidth);
}

void CCLabelBody::ApplyKey(const CCKeyInput& key)
{
    Unflow();
    CCTextItem::ApplyKey(key);
    Reflow();
}

bool CCLabelBody::ApplyText(const QString& text)
{
    Unflow();
    const bool taken = CCTextItem::ApplyText(text);
    Reflow();
    return taken;
}

bool CCLabelBody::WillApplyPropertyUpdate(const CIPUP& update, bool wholeItem)
{
    const auto* u = KindCast<CIPUP_TextItem>(&update);
    // Asked first: the text may leave its editing state for a whole-item style.
    const bool text = CCTextItem::WillApplyPropertyUpdate(update, wholeItem);
    return text || (u && (u->fieldMask & CIPUP_TextItem::LabelBits));
}

std::shared_ptr<CUpdatePropertyResult> CCLabelBody::ApplyPropertyUpdate(const CIPUP& update)
{
    Unflow();
    auto result = CCTextItem::ApplyPropertyUpdate(update);
    if (const auto* u = KindCast<CIPUP_TextItem>(&update); u && (u->fieldMask & CIPUP_TextItem::LabelBits)) {
        if (u->fieldMask & CIPUP_TextItem::VerticalAlignment)
            verticalAlignment = std::clamp<qint32>(u->verticalAlignment, AlignTop, AlignBottom);
        if (u->fieldMask & CIPUP_TextItem::LabelMargin)
            margin = u->labelMargin >= 0.0f ? std::min(u->labelMargin, kMaxMargin) : 0.0f;   // NaN gives 0
        // The base may return no result when only label values changed, so one is made for them.
        if (!result)
            result = std::make_shared<CUpdatePropertyResult>();
        result->changed = true;
    }
    Reflow();
    return result;
}

std::shared_ptr<CCmdMsgResultItem> CCLabelBody::OnCommand(int command)
{
    if (!editing)
        return nullptr;
    if (command == CCommandIds::ID_EDIT_COPY) {
        // Copy works on an unflowed clone, so the text item copies paragraphs without soft breaks
        // while this body keeps its rows.
        const auto copy = std::static_pointer_cast<CCLabelBody>(Clone());
        copy->Unflow();
        return copy->CCTextItem::OnCommand(command);
    }
    if (command == CCommandIds::ID_EDIT_PASTE) {
        const QClipboard* clipboard = QGuiApplication::clipboard();
        const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
        // Without clipboard text an empty result is returned; otherwise execution is requested as
        // a new undo step.
        if (!data || !CCTextClipboard::HasText(*data))
            return std::make_shared<CCmdMsgResultItem>();
        return CCmdMsgResultItem::Execute(CCChangeKind::NewStep);
    }
    return CCTextItem::OnCommand(command);
}

void CCLabelBody::ExecuteCommand(int command)
{
    Unflow();
    if (command == CCommandIds::ID_EDIT_PASTE) {
        const QClipboard* clipboard = QGuiApplication::clipboard();
        if (const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr) {
            // The paste goes into this body itself; a refused paste only beeps.
            if (CCTextClipboard::Paste(*this, *data, false) == CCTextClipboard::PasteResult::Refused)
                CSystemBeep::Beep(CSystemBeep::Error);
        }
    } else {
        CCTextItem::ExecuteCommand(command);
    }
    Reflow();
}

std::shared_ptr<COleDropHitTestResultItem> CCLabelBody::QueryDrop(const QMimeData&, const CHitTestParam&) const
{
    // A null result refuses every drop.
    return nullptr;
}

// ---- the label --------------------------------------------------------------------------

CCLabelText::CCLabelText() : m_body(std::make_shared<CCLabelBody>())
{
    m_body->alignment = CCTextItem::AlignCenter;
}

std::shared_ptr<CCLabelText> CCLabelText::CreateForEditing(const CProfile& profile)
{
    auto label = std::make_shared<CCLabelText>();
    CCLabelBody& body = *label->m_body;
    body.InitForTool(CCTool::Text, profile);
    body.alignment = CCTextItem::AlignCenter;
    // An empty softAfter means no row continues a paragraph.
    body.softAfter.clear();
    return label;
}

std::shared_ptr<CCItemLabel> CCLabelText::Clone() const
{
    // The copy constructor would share the body, so the body is cloned separately.
    auto copy = std::make_shared<CCLabelText>(*this);
    copy->m_body = std::static_pointer_cast<CCLabelBody>(m_body->Clone());
    return copy;
}

bool CCLabelText::IsEmpty() const
{
    // The label counts as empty only with at most one line and no characters.
    return std::all_of(m_body->lines.begin(), m_body->lines.end(),
                       [](const CCTextLinePtr& line) { return line->Length() == 0; })
        && m_body->lines.size() <= 1;
}

bool CCLabelText::IsEditing() const { return m_body->editing; }

QString CCLabelText::GetText() const
{
    QStringList paragraphs;
    for (const CCTextLinePtr& line : m_body->Paragraphs())
        paragraphs.push_back(line->GetText());
    // Paragraphs are joined with CRLF; soft breaks add nothing to the text.
    return paragraphs.join(QStringLiteral("\r\n"));
}

void CCLabelText::Place(const CCLabelFrame& frame) const
{
    CCLabelBody& body = *m_body;
    // The margin is clamped again, so a stored or scaled value cannot exceed kMaxMargin or go
    // negative.
    const double m = std::clamp<double>(body.margin, 0.0, kMaxMargin);
    QRectF box = frame.box.adjusted(m, m, -m, -m);
    // Example: a frame 6 wide with margin 4 gives width -2, which becomes a 1-pixel box at the
    // frame's horizontal centre.
    if (box.width() < 1.0)
        box = QRectF(frame.box.center().x() - 0.5, box.top(), 1.0, box.height());
    if (box.height() < 0.0)
        box = QRectF(box.left(), frame.box.center().y(), box.width(), 0.0);
    // The body wraps again only when the inner width differs from the width it was last wrapped
    // to.
    if (body.flowWidth != box.width())
        body.Flow(box.width());

    const QRectF rel = body.RelativeBox();
    double x = box.left();
    if (body.alignment == CCTextItem::AlignCenter)
        x = box.center().x();
    else if (body.alignment == CCTextItem::AlignRight)
        x = box.right();
    // Middle: with box 0 to 100 and a relative box top of -20 and height 40, y is 50, so the text
    // spans 30 to 70.
    double y = box.center().y() - rel.height() / 2.0 - rel.top();
    if (body.verticalAlignment == AlignTop)
        y = box.top() - rel.top();
    else if (body.verticalAlignment == AlignBottom)
        y = box.bottom() - rel.height() - rel.top();
    // The anchor is rotated about the frame's pivot.
    body.SetPosition(CCGeometry::RotatePoint(QPointF(x, y), frame.pivot, frame.degrees));
    // The body stores its rotation as degrees times 100.
    body.rotation = static_cast<float>(frame.degrees * 100.0);
}

QRectF CCLabelText::Bounds() const { return m_body->GetBounds(); }

void CCLabelText::Draw(QPainter& g, const CCDrawContext& ctx) const { m_body->Draw(g, ctx); }

void CCLabelText::PrepareHtml(CHtmlGenContext& writer) const { m_body->PrepareHtml(writer); }

void CCLabelText::EmitHtml(CHtmlGenContext& writer) const { m_body->EmitHtml(writer); }

void CCLabelText::DescribeInfo(CIndentedJsonWriter& out) const
{
    // "text" holds the paragraphs, while "rows" lists the current wrapped rows.
    out.Member("text", GetText());
    out.Member("alignment", m_body->alignment);
    out.Member("verticalAlignment", m_body->verticalAlignment);
    out.Member("margin", m_body->margin);
    out.Key("rows");
    out.BeginArray();
    for (const CCTextLinePtr& line : m_body->lines)
        out.Value(line->GetText());
    out.EndArray();
}

void CCLabelText::Scale(double factor)
{
    m_body->ScaleAbout(m_body->Anchor(), factor);
    m_body->margin = static_cast<float>(std::clamp<double>(m_body->margin * factor, 0.0, kMaxMargin));
    // Fonts changed: wrap again when next placed.
    m_body->Unflow();
    // A width of -1 never equals a real inner width, so the next Place wraps again. Reflow does
    // nothing until then.
    m_body->flowWidth = -1.0;
}

void CCLabelText::Serialize(CArchive& ar)
{
    SerializeRecordHeader(ar, kTag, kVersion);
    if (ar.IsStoring()) {
        ar.WriteInt(m_body->verticalAlignment);
        ar.WriteFloat(m_body->margin);
        // A temporary text item holding the joined paragraphs is written, so the stored record
        // never contains wrap breaks.
        CCTextItem paragraphs;
        paragraphs.lines = m_body->Paragraphs();
        paragraphs.alignment = m_body->alignment;
        paragraphs.lineSpacing = m_body->lineSpacing;
        paragraphs.quality = m_body->quality;
        paragraphs.Serialize(ar);
        return;
    }
    // Fields are read in the order Serialize writes them: vertical alignment, margin, then the
    // text item record.
    const qint32 vertical = ar.ReadInt();
    const float readMargin = ar.ReadFloat();
    auto body = std::make_shared<CCLabelBody>();
    body->Serialize(ar);
    body->verticalAlignment = std::clamp<qint32>(vertical, AlignTop, AlignBottom);
    body->margin = readMargin >= 0.0f ? std::min(readMargin, kMaxMargin) : 0.0f;   // NaN gives 0
    // An alignment outside left to right falls back to centre.
    if (body->alignment < CCTextItem::AlignLeft || body->alignment > CCTextItem::AlignRight)
        body->alignment = CCTextItem::AlignCenter;
    // The loaded lines are paragraphs, and flowWidth stays -1, so the first Place wraps them.
    body->softAfter.assign(body->lines.size(), false);
    m_body = body;
}
