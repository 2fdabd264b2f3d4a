#pragma once

#include <QMimeData>
#include <QString>
#include <memory>

class CCTextItem;

// The text a text box gives to the clipboard and to drags, and what it takes
// from them.
//
// Written: the private text record (a text item holding only the selected
// runs, with their styles), plain text as UTF-8 with CR LF line breaks, and
// the narrow CP932 forms, converted only when a reader asks for them.
// Read, first found wins: the private record (styles kept), then plain text
// (UTF-8, then CP932), which takes the style at the caret. Everything read is
// untrusted: sizes are bounded, a private record that does not load is
// refused without trying the plain forms, and what would break the text
// item's limits is refused whole.
namespace CCTextClipboard {

// Largest payload read (private record or plain text), in bytes.
inline constexpr qint64 kMaxPayloadBytes = 64 * 1024 * 1024;

// The selected text of `item` as offered to other places; null when the
// selection is empty.
std::unique_ptr<QMimeData> Build(const CCTextItem& item);

// True when `data` offers one of the text forms Paste reads (names only).
bool HasText(const QMimeData& data);

enum class PasteResult {
    Pasted,      // inserted at the caret
    Nothing,     // no text offered, or an empty one
    Refused,     // unreadable, too large, or beyond the item's limits: nothing changed
};

// Inserts the offered text at the caret of `item`, replacing its selection;
// `select` leaves the inserted text selected.
PasteResult Paste(CCTextItem& item, const QMimeData& data, bool select);

} // namespace CCTextClipboard
