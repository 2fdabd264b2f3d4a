#pragma once

#include <QPointF>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

class CCData;
class CCItem;
class CPlexaDoc;
class QMimeData;
class QObject;

// Turns what the clipboard or a drop offers into items for the drawing. The
// first kind of data present wins, in this order: our own items (a canvas
// record), our own text item record, a list of files naming at least one
// picture or project, plain text, any other list of files, image data. The
// files come before the text because file managers and toolkits offer the
// file names as text beside every file list.
// Everything read here comes from outside the process: every count and length
// is checked against the bytes that are there, file lists are bounded, and
// pictures are weighed against the paste budget before they are decoded. The
// getter never touches the drawing it is given; it only reads it to place the
// incoming items.
class CCDataGetter
{
public:
    enum Effect : int { EffectNone = 0, EffectCopy = 1, EffectMove = 2 };

    // Steps of the placement rules, in canvas pixels.
    static constexpr double kCoincidenceShift = 20.0;
    static constexpr double kCascadeStep = 20.0;
    // A path longer than this (in UTF-16 units) is skipped.
    static constexpr int kMaxPathLength = 260;
    // At most this many entries of a file list are looked at; the rest of a
    // longer list is ignored.
    static constexpr int kMaxFileEntries = 256;
    // Text larger than this (bytes as offered) is refused with the error
    // beep: the text item could not take it anyway (4096 lines of at most
    // 32000 characters), and decoding it first would cost memory for nothing.
    static constexpr qint64 kMaxTextBytes = 8 * 1024 * 1024;
    // Private payloads and image data larger than this are not read.
    static constexpr qint64 kMaxPayloadBytes = 512 * 1024 * 1024;
    // "Settings"/"BitmapPasteMaxPixels" when the setting is missing.
    static constexpr qint64 kDefaultMaxPixels = 256000000;

    // MIME types read besides the two private ones.
    static const QString kPlainTextUtf8Mime;   // text/plain;charset=utf-8
    static const QString kPlainTextMime;       // text/plain
    static const QStringList kNarrowTextMimes; // the CP932 forms some peers offer
    static const QString kUriListMime;         // text/uri-list
    static const QStringList kImageMimes;      // encoded pictures, in order of preference
    static const QString kQtImageMime;         // application/x-qt-image

    struct CGetCItemsResult
    {
        std::vector<std::shared_ptr<CCItem>> items;
        // The items keep the coordinates they were copied with.
        bool keepPositions = false;
        // Effect bits (EffectCopy, EffectMove) the data allows.
        int allowedEffects = EffectNone;
    };

    // `maxPixels`: the paste budget in pixels (the "BitmapPasteMaxPixels"
    // setting). The data object must outlive the getter.
    CCDataGetter(const QMimeData& data, qint64 maxPixels = kDefaultMaxPixels);

    // True when any format paste reads is offered (the paste command's
    // enabled state). Looks at the format names only.
    static bool CanPaste(const QMimeData& data);

    // The effects a drop of this data would allow, computed once: copy and
    // move for our own items and text, copy for a file list naming at least
    // one accepted file (even with text beside it), or for image data; none
    // otherwise.
    int AllowedEffects();

    // The items the data gives, placed for `point` (canvas coordinates) and
    // `current` (the drawing they go into, or null). Computed once; later
    // calls answer the same result. Each item is new and owned by the caller.
    const CGetCItemsResult& GetItems(const QPointF& point, const CCData* current);

    // The placement rules applied to a result: items that keep their
    // positions move by 20 once when any of them lies exactly on an item of
    // `current` of the same type, then the block is pulled back inside the
    // canvas and never left of or above its origin; other items are put in a
    // cascade from `point`, the first one centred on it.
    static void Place(CGetCItemsResult& result, const QPointF& point, const CCData* current);

    // Paste and drop as one undoable change: clears the selection, appends
    // `items` on top of the z-order and selects exactly them. Nothing happens
    // for an empty list.
    static void InsertItems(CPlexaDoc& doc, std::vector<std::shared_ptr<CCItem>> items);

    // True for names ending in an accepted picture extension or in
    // ".PlexaProject" (case ignored).
    static bool IsAcceptedImageName(const QString& name);
    static bool IsProjectName(const QString& name);

    // The local paths of a text/uri-list payload that may be read: file URLs
    // only, at most kMaxPathLength units long, at most kMaxFileEntries lines
    // looked at. Names are not filtered by type here.
    static QStringList LocalPaths(const QByteArray& uriList);

private:
    CGetCItemsResult ReadItems();
    std::optional<CGetCItemsResult> ReadPrivateItems();
    std::optional<CGetCItemsResult> ReadPrivateText();
    std::optional<CGetCItemsResult> ReadPlainText();
    std::optional<CGetCItemsResult> ReadFiles();
    std::optional<CGetCItemsResult> ReadImageData();
    // Adds the item's pixel weight to the running total; false (with the
    // error beep, once) when the total would pass the budget, after which
    // nothing more is taken.
    bool Weigh(qint64 pixels);

    const QMimeData& m_data;
    qint64 m_maxPixels;
    qint64 m_pixelTotal = 0;
    bool m_budgetExceeded = false;
    std::optional<int> m_allowedEffects;
    std::optional<CGetCItemsResult> m_result;
};
