#include "CPrintJob.h"

#include "model/CCData.h"
#include "output/CPdfPaintDevice.h"
#include "output/CPdfTextMap.h"
#include "output/CPrintPageSettings.h"
#include "platform/CSafeFile.h"

#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <memory>

namespace CPrintJob {

const QString kCannotPrintMessage =
    QStringLiteral("印刷できません。[ファイル]-[印刷]でページ設定を見直してください。");
const QString kPrintFailedMessage = QStringLiteral("印刷できませんでした。");

CPrintDeviceMetrics Metrics(const QPrinter& printer)
{
    return CPrintDeviceMetrics::FromPageLayout(printer.pageLayout(), printer.logicalDpiX(), printer.logicalDpiY());
}

CPrintPageLayout Layout(const QPrinter& printer, const CCData& drawing, const CPrintPageSettings& settings)
{
    return CPrintPageLayout::Compute(Metrics(printer), settings, drawing.width, drawing.height);
}

namespace {

// Gives the text of a PDF file printed just now the characters its glyphs
// were drawn for (see CPdfTextMap). The file stays as printed when that
// cannot be done.
void RepairPrintedText(const QString& path, const CPdfTextMap& textMap)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    QByteArray pdf = file.readAll();
    file.close();
    // A repair that cannot be written leaves the file as Qt wrote it: the
    // pages print the same, only their text searches less well.
    if (textMap.Repair(pdf) > 0)
        static_cast<void>(CSafeFile::WriteWhole(path, pdf));
}

} // namespace

bool PrintPages(QPrinter& printer, const CCData& drawing, const CPrintPageLayout& layout)
{
    if (!layout.IsValid())
        return false;
    printer.setFullPage(true);
    QPainter page;
    if (!page.begin(&printer))
        return false;
    // A PDF file is painted as the PDF export paints: through the device that
    // keeps translucent gradients and records what the glyphs stand for.
    const bool pdf = printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty();
    CPdfTextMap textMap;
    std::unique_ptr<CPdfPaintDevice> device = pdf ? std::make_unique<CPdfPaintDevice>(page, &textMap) : nullptr;
    QPainter proxy;
    if (device && !proxy.begin(device.get()))
        return false;
    QPainter& g = device ? proxy : page;
    bool ok = true;
    for (int number = 1; number <= layout.PageCount() && ok; ++number) {
        if (number > 1)
            ok = printer.newPage();
        if (ok)
            layout.DrawPrintPage(g, drawing, number);
    }
    if (device)
        proxy.end();
    ok = page.end() && ok;
    ok = ok && printer.printerState() != QPrinter::Error && printer.printerState() != QPrinter::Aborted;
    if (ok && pdf)
        RepairPrintedText(printer.outputFileName(), textMap);
    return ok;
}

} // namespace CPrintJob
