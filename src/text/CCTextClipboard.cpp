/*
 * Moves a text item's selection to and from QMimeData. Build turns the selection into a reduced
 * clone of the item, serialized as a private record, together with its plain text. CTextMimeData
 * hands out those bytes and encodes the narrow forms only on the first request, keeping them for
 * later reads. Paste uses the private record whenever that format is offered and otherwise falls
 * back to plain text, trying UTF-8 before the narrow forms. Every payload goes through Payload's
 * size bound before it is decoded.
 */
#include "CCTextClipboard.h"

#include "archive/CArchive.h"
#include "archive/CArchiveBlob.h"
#include "platform/CAnsiCodePage.h"
#include "platform/CClipboardFormats.h"
#include "text/CCTextItem.h"

#include <optional>

namespace CCTextClipboard {

namespace {

namespace Formats = CClipboardFormats;

// Plain text with its narrow forms made on demand: most readers want UTF-8,
// and converting a long text to CP932 for nobody would be wasted work.
class CTextMimeData : public QMimeData
{
public:
    // When `record` is empty, the private format is left out of both formats() and retrieveData,
    // so only the plain forms are offered.
    CTextMimeData(QByteArray record, QString text) : m_record(std::move(record)), m_text(std::move(text)) {}

    QStringList formats() const override
    {
        QStringList list;
        if (!m_record.isEmpty())
            list << Formats::kCTextMime;
        // The list is in preference order: the private record first when present, then the UTF-8
        // and plain text types, then the narrow types.
        list << Formats::kPlainTextUtf8Mime << Formats::kPlainTextMime << Formats::kNarrowTextMimes;
        return list;
    }

    // Derived from formats(), so the two can never disagree about what is offered.
    bool hasFormat(const QString& mimeType) const override { return formats().contains(mimeType); }

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType) const override
    {
        if (mimeType == Formats::kCTextMime && !m_record.isEmpty())
            return m_record;
        if (mimeType == Formats::kPlainTextUtf8Mime || mimeType == Formats::kPlainTextMime)
            return m_text.toUtf8();
        // The narrow bytes are encoded once, on the first request for any narrow type, and reused
        // for the others; m_narrow is mutable because retrieveData is const.
        if (Formats::kNarrowTextMimes.contains(mimeType)) {
            if (!m_narrow)
                m_narrow = CAnsiCodePage::Encode(m_text);
            return *m_narrow;
        }
        // Unknown types give no data.
        return QVariant();
    }

private:
    QByteArray m_record;
    QString m_text;
    mutable std::optional<QByteArray> m_narrow;
};

// The item reduced to its selection: the text after the selection's end goes
// first, so that the positions before it stay valid, then the text before
// its start. The remaining runs keep their styles.
QByteArray SelectionRecord(const CCTextItem& item)
{
    // Works on a clone, so the source item's text, caret and selection stay as they are.
    const std::shared_ptr<CCItem> copy = item.Clone();
    auto* reduced = static_cast<CCTextItem*>(copy.get());
    const CCTextPosition start = item.SelectionStart();
    const CCTextPosition end = item.SelectionEnd();
    // Index of the last line; the constructor and Serialize keep at least one line in the item.
    const int last = static_cast<int>(reduced->lines.size()) - 1;
    // Held styles belong to the source caret, not to the copied text.
    reduced->pendingStyle.clear();
    // The tail is deleted first because deleting the head first would shift `end` away from its
    // characters. Example: selecting 'cde' in 'abcdefg' removes 'fg' first, then 'ab', which
    // leaves 'cde'.
    reduced->MoveCaret(end, false);
    reduced->MoveCaret(CCTextPosition{last, reduced->LineLength(last)}, true);
    reduced->DeleteSelection();
    reduced->MoveCaret(CCTextPosition{0, 0}, false);
    reduced->MoveCaret(start, true);
    reduced->DeleteSelection();
    // The record is the whole reduced item, so PasteRecord reads it back with
    // CCTextItem::Serialize.
    return CArchiveBlob::Store([reduced](CArchive& ar) { reduced->Serialize(ar); });
}

// Returns null both when the format is absent and when its bytes exceed kMaxPayloadBytes. Callers
// check hasFormat first, so for them a null means the payload was too large.
std::optional<QByteArray> Payload(const QMimeData& data, const QString& mime)
{
    if (!data.hasFormat(mime))
        return std::nullopt;
    QByteArray bytes = data.data(mime);
    if (bytes.size() > kMaxPayloadBytes)
        return std::nullopt;
    return bytes;
}

// The record is loaded into a fresh item, so a record that fails to load leaves `item` untouched.
PasteResult PasteRecord(CCTextItem& item, const QMimeData& data, bool select)
{
    const std::optional<QByteArray> bytes = Payload(data, Formats::kCTextMime);
    if (!bytes)
        return PasteResult::Refused;
    CCTextItem read;
    if (!CArchiveBlob::Load(*bytes, [&read](CArchive& ar) { read.Serialize(ar); }))
        return PasteResult::Refused;
    // A record of one blank line holds no text, so the result is Nothing rather than Pasted.
    if (read.lines.size() == 1 && read.lines.front()->IsBlank())
        return PasteResult::Nothing;
    // InsertStyledLines decides whether the lines fit; when it returns false, the result is
    // Refused.
    return item.InsertStyledLines(read.lines, select) ? PasteResult::Pasted : PasteResult::Refused;
}

PasteResult PastePlain(CCTextItem& item, const QMimeData& data, bool select)
{
    QString text;
    bool found = false;
    // The first offered type wins. An oversized payload of that type refuses the paste rather than
    // falling back to the next type.
    for (const QString& mime : {Formats::kPlainTextUtf8Mime, Formats::kPlainTextMime}) {
        if (data.hasFormat(mime)) {
            const std::optional<QByteArray> bytes = Payload(data, mime);
            if (!bytes)
                return PasteResult::Refused;
            text = QString::fromUtf8(*bytes);
            found = true;
            break;
        }
    }
    // This loop does work only when neither UTF-8 type was offered; the found check stops it at
    // the first narrow type present.
    for (const QString& mime : Formats::kNarrowTextMimes) {
        if (found)
            break;
        if (data.hasFormat(mime)) {
            const std::optional<QByteArray> bytes = Payload(data, mime);
            if (!bytes)
                return PasteResult::Refused;
            text = CAnsiCodePage::Decode(*bytes);
            found = true;
        }
    }
    // A NUL ends the text, as it does for every other program reading it.
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    // Example: 'ab\0cd' pastes as 'ab'. A leading NUL leaves nothing, which gives Nothing.
    if (nul >= 0)
        text.truncate(nul);
    // Also reached when no text type was offered at all.
    if (text.isEmpty())
        return PasteResult::Nothing;
    return item.InsertText(text, select) ? PasteResult::Pasted : PasteResult::Refused;
}

} // namespace

// Returns null when there is no selection, so callers have nothing to put on the clipboard.
std::unique_ptr<QMimeData> Build(const CCTextItem& item)
{
    if (!item.HasSelection())
        return nullptr;
    return std::make_unique<CTextMimeData>(SelectionRecord(item), item.SelectedText());
}

// Checks format names only: a payload that is too large or cannot be decoded still counts here,
// and Paste refuses it later.
bool HasText(const QMimeData& data)
{
    if (data.hasFormat(Formats::kCTextMime) || data.hasFormat(Formats::kPlainTextUtf8Mime)
        || data.hasFormat(Formats::kPlainTextMime))
        return true;
    for (const QString& mime : Formats::kNarrowTextMimes) {
        if (data.hasFormat(mime))
            return true;
    }
    return false;
}

// When the private format is present, its outcome is final: a record that fails to load is Refused
// without trying plain text.
PasteResult Paste(CCTextItem& item, const QMimeData& data, bool select)
{
    if (data.hasFormat(Formats::kCTextMime))
        return PasteRecord(item, data, select);
    return PastePlain(item, data, select);
}

} // namespace CCTextClipboard
