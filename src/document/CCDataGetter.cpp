/*
 * Turns clipboard or drag-and-drop data into drawing items to paste. A CCDataGetter wraps one
 * QMimeData; AllowedEffects and GetItems each work out their answer once and cache it. GetItems
 * picks a single source format in a fixed order (own drawing, own text item, file list with
 * accepted files, plain text, any file list, image data), reads it into new items, clears their
 * selection flags and places them by the drop point or the current canvas. Picture pixel counts
 * are summed against the limit given at construction; going over beeps and stops further pictures.
 * InsertItems then appends items as one selected edit.
 */
#include "CCDataGetter.h"

#include "archive/CArchive.h"
#include "archive/CArchiveBlob.h"
#include "document/CPlexaDoc.h"
#include "items/CCBitmapItem.h"
#include "items/CCItemTypes.h"
#include "items/CNBMSItem.h"
#include "items/CNBMSMan.h"
#include "model/CCData.h"
#include "model/CCImageItemTools.h"
#include "model/CCInsetItem.h"
#include "model/CCItemFactory.h"
#include "platform/CAnsiCodePage.h"
#include "platform/CClipboardFormats.h"
#include "platform/CSystemBeep.h"
#include "text/CCTextItem.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QMimeData>
#include <QUrl>
#include <cmath>
#include <functional>

const QString CCDataGetter::kPlainTextUtf8Mime = CClipboardFormats::kPlainTextUtf8Mime;
const QString CCDataGetter::kPlainTextMime = CClipboardFormats::kPlainTextMime;
const QStringList CCDataGetter::kNarrowTextMimes = CClipboardFormats::kNarrowTextMimes;
const QString CCDataGetter::kUriListMime = QStringLiteral("text/uri-list");
const QStringList CCDataGetter::kImageMimes = {QStringLiteral("image/png"), QStringLiteral("image/jpeg"),
                                               QStringLiteral("image/bmp")};
const QString CCDataGetter::kQtImageMime = QStringLiteral("application/x-qt-image");

namespace {

// The offered bytes of `mime`, or nothing when the format is missing or its
// payload is larger than `limit`.
std::optional<QByteArray> Payload(const QMimeData& data, const QString& mime, qint64 limit)
{
    if (!data.hasFormat(mime))
        return std::nullopt;
    QByteArray bytes = data.data(mime);
    if (bytes.size() > limit)
        return std::nullopt;
    return bytes;
}

bool HasAnyText(const QMimeData& data)
{
    // Any of the three kinds of text format counts here; ReadPlainText decides which one is read.
    if (data.hasFormat(CCDataGetter::kPlainTextUtf8Mime) || data.hasFormat(CCDataGetter::kPlainTextMime))
        return true;
    for (const QString& mime : CCDataGetter::kNarrowTextMimes) {
        if (data.hasFormat(mime))
            return true;
    }
    return false;
}

// True when the data offers a file list naming at least one file paste
// takes (a picture or a project). Programs and file managers offer the
// names of a file list as text besides it (text/plain, text/x-moz-url);
// such files must come in as files, not as a text naming them.
bool HasAcceptedFiles(const QMimeData& data)
{
    if (!data.hasFormat(CCDataGetter::kUriListMime))
        return false;
    // A list over the text limit counts as offering no files, so any text alternative is used
    // instead.
    const QByteArray list = data.data(CCDataGetter::kUriListMime);
    if (list.size() > CCDataGetter::kMaxTextBytes)
        return false;
    for (const QString& path : CCDataGetter::LocalPaths(list)) {
        if (CCDataGetter::IsAcceptedImageName(path) || CCDataGetter::IsProjectName(path))
            return true;
    }
    return false;
}

bool HasImageData(const QMimeData& data)
{
    for (const QString& mime : CCDataGetter::kImageMimes) {
        if (data.hasFormat(mime))
            return true;
    }
    // The Qt image format marks an image offered only as a decoded QImage, which ReadImageData
    // reads through imageData().
    return data.hasFormat(CCDataGetter::kQtImageMime);
}

std::shared_ptr<CCItem> NewPictureItem(const std::function<bool(CNBMSItem&)>& fill)
{
    // Without the application's picture store no picture item can be made.
    CNBMSMan* store = CNBMSMan::ApplicationStore();
    if (!store)
        return nullptr;
    std::shared_ptr<CCItem> item = CCItemFactory::CreateItem(CCItemFactory::TypeIdForTool(CCTool::Picture));
    auto* bitmap = KindCast<CCBitmapItem>(item.get());
    std::shared_ptr<CNBMSItem> stored = store->NewPicture();
    // Any failing step gives null, and the short-circuit keeps later steps from running; `fill`
    // loads the bytes into the new stored picture.
    if (!bitmap || !stored || !fill(*stored) || !bitmap->TakePicture(stored)
        || !item->InitForTool(CCTool::Picture))
        return nullptr;
    return item;
}

// Width × height a picture's header claims, or -1 when it cannot be read.
qint64 ClaimedPixels(QImageReader& reader)
{
    const QSize size = reader.size();
    // An unreadable header or a zero width or height gives -1, which callers treat as a picture to
    // skip or reject.
    if (!size.isValid() || size.isEmpty())
        return -1;
    return qint64(size.width()) * size.height();
}

} // namespace

// `maxPixels` is the budget for the summed pixel count of every picture this getter reads.
CCDataGetter::CCDataGetter(const QMimeData& data, qint64 maxPixels) : m_data(data), m_maxPixels(maxPixels) {}

bool CCDataGetter::CanPaste(const QMimeData& data)
{
    // Only the presence of a known format is checked, any file list included, without reading
    // payloads, so a paste allowed here can still yield no items.
    return data.hasFormat(CClipboardFormats::kCDataMime) || data.hasFormat(CClipboardFormats::kCTextMime)
           || HasAnyText(data) || data.hasFormat(kUriListMime) || HasImageData(data);
}

int CCDataGetter::AllowedEffects()
{
    if (m_allowedEffects)
        return *m_allowedEffects;
    int effects = EffectNone;
    // Own formats and text allow copy and move, accepted files only copy, and image data copy only
    // when nothing earlier matched; text together with a list naming a .png gives copy only.
    if (m_data.hasFormat(CClipboardFormats::kCDataMime) || m_data.hasFormat(CClipboardFormats::kCTextMime))
        effects = EffectCopy | EffectMove;
    else if (HasAcceptedFiles(m_data))
        effects = EffectCopy;
    else if (HasAnyText(m_data))
        effects = EffectCopy | EffectMove;
    if (effects == EffectNone && HasImageData(m_data))
        effects = EffectCopy;
    m_allowedEffects = effects;
    return effects;
}

const CCDataGetter::CGetCItemsResult& CCDataGetter::GetItems(const QPointF& point, const CCData* current)
{
    // Reading happens once per getter: later calls return the same items, placed for the first
    // call's point and drawing, whatever arguments they pass.
    if (!m_result) {
        CGetCItemsResult result = ReadItems();
        // Pasted items arrive unselected; InsertItems selects them when they join a drawing.
        for (const std::shared_ptr<CCItem>& item : result.items)
            item->m_selected = false;
        Place(result, point, current);
        m_result = std::move(result);
    }
    return *m_result;
}

CCDataGetter::CGetCItemsResult CCDataGetter::ReadItems()
{
    // The first format present decides, even when it gives nothing: a broken
    // payload of our own must not fall through to a picture of the same copy.
    if (m_data.hasFormat(CClipboardFormats::kCDataMime))
        return ReadPrivateItems().value_or(CGetCItemsResult());
    if (m_data.hasFormat(CClipboardFormats::kCTextMime))
        return ReadPrivateText().value_or(CGetCItemsResult());
    // A file list naming pictures or projects comes before the text that
    // names the same files; a list naming nothing we take leaves the text
    // (a dragged web address) to come in as text.
    if (HasAcceptedFiles(m_data))
        return ReadFiles().value_or(CGetCItemsResult());
    if (HasAnyText(m_data))
        return ReadPlainText().value_or(CGetCItemsResult());
    if (m_data.hasFormat(kUriListMime))
        return ReadFiles().value_or(CGetCItemsResult());
    if (HasImageData(m_data))
        return ReadImageData().value_or(CGetCItemsResult());
    return {};
}

std::optional<CCDataGetter::CGetCItemsResult> CCDataGetter::ReadPrivateItems()
{
    const std::optional<QByteArray> bytes = Payload(m_data, CClipboardFormats::kCDataMime, kMaxPayloadBytes);
    if (!bytes)
        return std::nullopt;
    auto drawing = std::make_shared<CCData>();
    // A drawing record that fails to load gives no items at all.
    if (!CArchiveBlob::Load(*bytes, [&](CArchive& ar) { drawing->Serialize(ar); }))
        return std::nullopt;
    CGetCItemsResult result;
    result.allowedEffects = EffectCopy | EffectMove;
    // A copy of the whole canvas arrives as one project inset item holding the drawing; otherwise
    // the copied items keep their stored positions and Place only nudges them.
    if (drawing->wholeCanvas) {
        std::shared_ptr<CCItem> item = CCItemFactory::CreateItem(CCItemFactory::TypeIdForTool(CCTool::Project));
        auto* inset = KindCast<CCInsetItem>(item.get());
        if (!inset || !inset->TakeData(drawing) || !item->InitForTool(CCTool::Project))
            return std::nullopt;
        result.items.push_back(std::move(item));
    } else {
        result.items = std::move(drawing->items);
        result.keepPositions = true;
    }
    return result;
}

std::optional<CCDataGetter::CGetCItemsResult> CCDataGetter::ReadPrivateText()
{
    const std::optional<QByteArray> bytes = Payload(m_data, CClipboardFormats::kCTextMime, kMaxPayloadBytes);
    if (!bytes)
        return std::nullopt;
    // The own text format holds one serialized text item, read into an item made for loading.
    std::shared_ptr<CCItem> item = CCItemFactory::CreateItemForLoad(CCTextItem::kTypeId);
    if (!item || !CArchiveBlob::Load(*bytes, [&](CArchive& ar) { item->Serialize(ar); }))
        return std::nullopt;
    CGetCItemsResult result;
    result.allowedEffects = EffectCopy | EffectMove;
    result.items.push_back(std::move(item));
    return result;
}

std::optional<CCDataGetter::CGetCItemsResult> CCDataGetter::ReadPlainText()
{
    QString text;
    bool tooLarge = false;
    // `read` returns true whenever the format is present, even with a payload over the limit, so
    // an oversized preferred format ends the search and the paste fails rather than using a
    // narrower format.
    auto read = [&](const QString& mime, bool narrow) {
        if (!m_data.hasFormat(mime))
            return false;
        const std::optional<QByteArray> bytes = Payload(m_data, mime, kMaxTextBytes);
        if (!bytes) {
            tooLarge = true;
            return true;
        }
        text = narrow ? CAnsiCodePage::Decode(*bytes) : QString::fromUtf8(*bytes);
        return true;
    };
    // Preference order: UTF-8 text, plain text, then each narrow format decoded with the ANSI code
    // page.
    bool found = read(kPlainTextUtf8Mime, false) || read(kPlainTextMime, false);
    for (const QString& mime : kNarrowTextMimes) {
        if (found)
            break;
        found = read(mime, true);
    }
    if (tooLarge) {
        CSystemBeep::Beep(CSystemBeep::Error);
        return std::nullopt;
    }
    // A NUL ends the text, as it does for every other program reading it.
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    if (nul >= 0)
        text.truncate(nul);
    if (text.isEmpty())
        return std::nullopt;

    std::shared_ptr<CCItem> item = CCItemFactory::CreateItemForTool(CCTool::Text);
    auto* textItem = KindCast<CCTextItem>(item.get());
    if (!textItem)
        return std::nullopt;
    if (!textItem->InsertText(text, false)) {
        // More lines or longer lines than a text item holds.
        CSystemBeep::Beep(CSystemBeep::Error);
        return std::nullopt;
    }
    // The item leaves text editing with caret and anchor at the default position.
    textItem->editing = false;
    textItem->caret = textItem->selectionAnchor = CCTextPosition{};
    CGetCItemsResult result;
    result.allowedEffects = EffectCopy | EffectMove;
    result.items.push_back(std::move(item));
    return result;
}

std::optional<CCDataGetter::CGetCItemsResult> CCDataGetter::ReadFiles()
{
    const std::optional<QByteArray> list = Payload(m_data, kUriListMime, kMaxTextBytes);
    if (!list)
        return std::nullopt;
    CGetCItemsResult result;
    result.allowedEffects = EffectCopy;
    // Once the pixel budget is exceeded no further files are read, but items already made stay in
    // the result.
    for (const QString& path : LocalPaths(*list)) {
        if (m_budgetExceeded)
            break;
        const QFileInfo info(path);
        // Directories and missing paths are skipped.
        if (!info.isFile())
            continue;
        // A PNG an image export wrote carries its drawing: that comes in as
        // a dropped project would; any other picture (or a damaged record)
        // as the picture.
        const bool drawing = IsProjectName(path) || path.endsWith(QLatin1String(".png"), Qt::CaseInsensitive);
        // Project files and PNGs are first tried as projects; a null result falls to the picture
        // branch, which a project name reaches only if it also has a picture extension.
        std::shared_ptr<CCItem> item =
            drawing ? CCImageItemTools::CreateItemForToolFromFile(CCTool::Project, path) : nullptr;
        if (item) {
            // A project is weighed after it was read, by its item's pixel count.
            if (!Weigh(item->GetPixelCount()))
                break;
        } else if (IsAcceptedImageName(path)) {
            // Weigh the picture by its header before copying or decoding it.
            QImageReader reader(path);
            const qint64 pixels = ClaimedPixels(reader);
            if (pixels < 0)
                continue;
            if (!Weigh(pixels))
                break;
            // A null item here is skipped, but its pixels stay in the running total.
            item = CCImageItemTools::CreateItemForToolFromFile(CCTool::Picture, path);
        }
        if (item)
            result.items.push_back(std::move(item));
    }
    return result;
}

std::optional<CCDataGetter::CGetCItemsResult> CCDataGetter::ReadImageData()
{
    CGetCItemsResult result;
    result.allowedEffects = EffectCopy;
    std::shared_ptr<CCItem> item;
    // Only the first encoded format present, in PNG, JPEG, BMP order, is tried; any failure in it
    // ends the read with no item instead of trying the next format.
    for (const QString& mime : kImageMimes) {
        if (!m_data.hasFormat(mime))
            continue;
        std::optional<QByteArray> bytes = Payload(m_data, mime, kMaxPayloadBytes);
        if (!bytes)
            return result;
        QBuffer buffer(&*bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        const qint64 pixels = ClaimedPixels(reader);
        if (pixels < 0)
            return result;
        if (!Weigh(pixels))
            return result;
        // The name handed to the store comes from the MIME subtype: image/jpeg gives image.jpeg.
        const QString name = QStringLiteral("image.") + mime.mid(mime.indexOf(u'/') + 1);
        item = NewPictureItem([&](CNBMSItem& stored) {
            // Rewinds so the store reads the stream from its first byte, whatever position the
            // header read left.
            buffer.seek(0);
            return stored.FillFromStream(buffer, name);
        });
        if (item)
            result.items.push_back(std::move(item));
        return result;
    }
    // A picture only as a decoded image (within this process, or decoded by
    // the platform from a format it converts).
    const QImage image = qvariant_cast<QImage>(m_data.imageData());
    // A decoded image is weighed by width × height; a null image gives no item.
    if (image.isNull() || !Weigh(qint64(image.width()) * image.height()))
        return result;
    item = NewPictureItem([&](CNBMSItem& stored) { return stored.FillFromImage(image); });
    if (item)
        result.items.push_back(std::move(item));
    return result;
}

bool CCDataGetter::Weigh(qint64 pixels)
{
    // Once over budget every later call fails without beeping again, so Weigh beeps at most once
    // per getter.
    if (m_budgetExceeded)
        return false;
    // Comparing with the remaining room keeps the sum from overflowing: with a budget of 100
    // million, 60 million used and a 50-million picture, 50 > 40 rejects it; a negative count is
    // rejected too.
    if (pixels < 0 || pixels > m_maxPixels - m_pixelTotal) {
        m_budgetExceeded = true;
        CSystemBeep::Beep(CSystemBeep::Error);
        return false;
    }
    m_pixelTotal += pixels;
    return true;
}

void CCDataGetter::Place(CGetCItemsResult& result, const QPointF& point, const CCData* current)
{
    std::vector<std::shared_ptr<CCItem>>& items = result.items;
    if (items.empty())
        return;
    // Items with stored positions pasted into a known drawing: all shift once by kCoincidenceShift
    // on both axes if any has the same type and position as an item already there, then the block
    // is pulled back inside the canvas.
    if (result.keepPositions && current) {
        bool coincide = false;
        for (const std::shared_ptr<CCItem>& in : items) {
            for (const std::shared_ptr<CCItem>& there : current->items) {
                if (in->GetTypeId() == there->GetTypeId() && in->GetPosition() == there->GetPosition()) {
                    coincide = true;
                    break;
                }
            }
            if (coincide)
                break;
        }
        if (coincide) {
            for (const std::shared_ptr<CCItem>& item : items)
                item->MoveBy(kCoincidenceShift, kCoincidenceShift);
        }
        QRectF block;
        for (const std::shared_ptr<CCItem>& item : items)
            block = block.isNull() ? item->GetBounds() : block.united(item->GetBounds());
        // The block moves left by how far it passes the right edge, but not past 0: with width
        // 1000, a block from 900 to 1100 passes by 100 and starts at 800; a block starting left of
        // 0 or wider than the canvas starts at 0.
        const double left = std::max(0.0, block.left() - std::max(0.0, block.right() - current->width));
        const double top = std::max(0.0, block.top() - std::max(0.0, block.bottom() - current->height));
        const double dx = left - block.left();
        const double dy = top - block.top();
        if (dx != 0.0 || dy != 0.0) {
            for (const std::shared_ptr<CCItem>& item : items)
                item->MoveBy(dx, dy);
        }
        return;
    }
    // Other pastes, including stored-position items with no current drawing: the first item's box
    // is centred on the point, rounded to whole units, and item i's top-left sits i × kCascadeStep
    // further down and right.
    const QRectF first = items.front()->GetBounds();
    const QPointF corner(std::round(point.x() - first.width() / 2.0), std::round(point.y() - first.height() / 2.0));
    for (size_t i = 0; i < items.size(); ++i) {
        const QRectF bounds = items[i]->GetBounds();
        const double step = kCascadeStep * static_cast<double>(i);
        items[i]->MoveBy(corner.x() + step - bounds.left(), corner.y() + step - bounds.top());
    }
}

void CCDataGetter::InsertItems(CPlexaDoc& doc, std::vector<std::shared_ptr<CCItem>> items)
{
    if (items.empty() || !doc.GetData())
        return;
    // Every pasted item joins the drawing in one edit transaction.
    CEditTransaction edit = doc.OpenEdit(CCChangeKind::NewStep);
    CCData& target = edit.Data();
    // The old selection is cleared; the pasted items, appended on top in order, become the whole
    // selection.
    target.ClearSelection();
    for (std::shared_ptr<CCItem>& item : items) {
        target.selection.push_back(static_cast<int>(target.items.size()));
        target.items.push_back(std::move(item));
    }
    target.SetFlagsFromSelection();
    edit.Commit(CPlexaDoc::HintReplaced);
}

bool CCDataGetter::IsAcceptedImageName(const QString& name)
{
    static const QStringList extensions = {QStringLiteral("png"), QStringLiteral("jpg"),  QStringLiteral("jpeg"),
                                           QStringLiteral("jfif"), QStringLiteral("gif"), QStringLiteral("bmp"),
                                           QStringLiteral("tif"), QStringLiteral("tiff"), QStringLiteral("exif")};
    // Only the text after the last dot counts: "a.tar.png" matches, while "png" with no dot does
    // not.
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot < 0)
        return false;
    const QStringView extension = QStringView(name).mid(dot + 1);
    for (const QString& accepted : extensions) {
        if (extension.compare(accepted, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool CCDataGetter::IsProjectName(const QString& name)
{
    return name.endsWith(QLatin1String(".PlexaProject"), Qt::CaseInsensitive);
}

QStringList CCDataGetter::LocalPaths(const QByteArray& uriList)
{
    QStringList paths;
    int looked = 0;
    qsizetype start = 0;
    // At most kMaxFileEntries non-comment lines are examined, counted whether or not their URL is
    // kept.
    while (start < uriList.size() && looked < kMaxFileEntries) {
        // Lines split at LF; trimmed() also removes the CR of CRLF lines.
        qsizetype end = uriList.indexOf('\n', start);
        if (end < 0)
            end = uriList.size();
        const QByteArray line = uriList.mid(start, end - start).trimmed();
        start = end + 1;
        // Comment lines are allowed by the format and name nothing.
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        ++looked;
        // Strict parsing makes a malformed URL invalid, and the line is skipped.
        const QUrl url = QUrl::fromEncoded(line, QUrl::StrictMode);
        // Only files of this machine: a URL naming another host would make
        // reading it a network access.
        if (!url.isValid() || !url.isLocalFile()
            || !(url.host().isEmpty() || url.host() == QLatin1String("localhost")))
            continue;
        const QString path = url.toLocalFile();
        // Empty paths and paths longer than kMaxPathLength characters are dropped.
        if (path.isEmpty() || path.size() > kMaxPathLength)
            continue;
        paths.append(path);
    }
    return paths;
}
