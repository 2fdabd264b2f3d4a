/*
 * Writes one drawing as a single tagged record, or reads one back into an existing drawing, with
 * Serialize choosing by the archive's direction. Loading builds everything in a scratch CCData and
 * copies it into the target only after the last field was read, so an exception thrown partway,
 * such as the unknown-type one, leaves the target as it was.
 */
#include "CCData.h"

#include "document/CArchive.h"
#include "items/CCItemFactory.h"

#include <QSet>

namespace {

void StoreCanvas(CArchive& ar, CCData& data)
{
    // Stores always use the current version, so the background is written as a full colour spec
    // and the whole-canvas flag is written last.
    SerializeRecordHeader(ar, CCData::kTag, CCData::kVersion);
    ar.WriteInt(data.width);
    ar.WriteInt(data.height);
    data.background.Serialize(ar);
    ar.WriteInt(static_cast<qint32>(data.items.size()));
    // The type id goes first so loading can have the factory make the right item class before the
    // item reads itself.
    for (const std::shared_ptr<CCItem>& item : data.items) {
        ar.WriteInt(item->GetTypeId());
        item->Serialize(ar);
    }
    ar.WriteInt(static_cast<qint32>(data.selection.size()));
    for (int index : data.selection)
        ar.WriteInt(index);
    ar.WriteBool(data.wholeCanvas);
}

void LoadCanvas(CArchive& ar, CCData& data)
{
    const quint16 version = SerializeRecordHeader(ar, CCData::kTag, CCData::kVersion);
    CCData read;
    read.width = ar.ReadInt();
    read.height = ar.ReadInt();
    if (version >= 2)
        read.background.Serialize(ar);
    else
        read.background = CCColorSpec::SolidColor(ar.ReadUInt());

    // Every item entry needs at least its type id and a record header.
    const qint32 itemCount = ar.ReadCount(4 + 3);
    read.items.reserve(static_cast<size_t>(itemCount));
    for (qint32 i = 0; i < itemCount; ++i) {
        const int typeId = ar.ReadInt();
        std::shared_ptr<CCItem> item = CCItemFactory::CreateItemForLoad(typeId);
        if (!item) {
            throw CArchiveException(CArchiveException::Generic,
                                    QStringLiteral("unknown item type id %1").arg(typeId));
        }
        read.items.push_back(item);
        item->Serialize(ar);
    }

    const qint32 selectionCount = ar.ReadCount(4);
    QSet<int> seen;
    for (qint32 i = 0; i < selectionCount; ++i) {
        const int index = ar.ReadInt();
        // Indices outside the list or repeated ones would address nothing or
        // the same item twice; the drawing itself is intact, so keep it and
        // drop the bad entries.
        if (index >= 0 && index < itemCount && !seen.contains(index)) {
            seen.insert(index);
            read.selection.push_back(index);
        }
    }
    // Flags come from the filtered list: with three items and a stored selection of 1, 5, 1, only
    // index 1 is kept and flagged.
    for (int index : read.selection)
        read.items[static_cast<size_t>(index)]->m_selected = true;
    read.wholeCanvas = version >= 1 ? ar.ReadBool() : false;

    // Resize fields and the target's item and view states are left as they were.
    data.width = read.width;
    data.height = read.height;
    data.background = std::move(read.background);
    data.items = std::move(read.items);
    data.selection = std::move(read.selection);
    data.wholeCanvas = read.wholeCanvas;
}

} // namespace

void CCData::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
        StoreCanvas(ar, *this);
    else
        LoadCanvas(ar, *this);
}
