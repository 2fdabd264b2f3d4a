// Feeds arbitrary bytes to the clipboard reader as our own items format or as
// our own text record (the first byte chooses which). Reading must either
// give nothing or give items that store and load back, and must never change
// the drawing the items are placed for.
#include "archive/CArchive.h"
#include "archive/CArchiveBlob.h"
#include "document/CCDataGetter.h"
#include "items/CNBMSMan.h"
#include "model/CCData.h"
#include "platform/CClipboardFormats.h"

#include <QGuiApplication>
#include <QMimeData>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

// Qt's font database keeps the font engines it loaded until the process ends
// and the static application below is never torn down in order; those
// allocations are reported at exit without being a fault of the reader.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libQt6Gui.so\nleak:libfreetype.so\nleak:libfontconfig.so\n";
}

// Text and inset items measure fonts and paint, which needs a GUI application;
// the offscreen platform needs no display.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const bool text = (data[0] & 1) != 0;
    const QByteArray payload(reinterpret_cast<const char*>(data) + 1, static_cast<qsizetype>(size - 1));
    // Picture records are copied into a picture store while they load; a store
    // per input removes its files again, so long runs do not fill the disk.
    static QTemporaryDir temp;
    CNBMSMan store(temp.path());
    CNBMSMan::SetApplicationStore(&store);

    QMimeData mime;
    mime.setData(text ? CClipboardFormats::kCTextMime : CClipboardFormats::kCDataMime, payload);
    CCData current;
    current.width = 400;
    current.height = 300;
    CCDataGetter getter(mime);
    const CCDataGetter::CGetCItemsResult& result = getter.GetItems(QPointF(200, 150), &current);
    if (!current.items.empty())
        std::abort();
    CCData taken;
    taken.items = result.items;
    const QByteArray stored = CArchiveBlob::Store([&](CArchive& ar) { taken.Serialize(ar); });
    CCData again;
    if (!CArchiveBlob::Load(stored, [&](CArchive& ar) { again.Serialize(ar); })
        || again.items.size() != result.items.size())
        std::abort();
    CNBMSMan::SetApplicationStore(nullptr);
    return 0;
}
