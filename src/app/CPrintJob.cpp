#include "CPrintJob.h"

#include "model/CCData.h"
#include "output/CPrintPageSettings.h"

#include <QPainter>
#include <QPrinter>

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

bool PrintPages(QPrinter& printer, const CCData& drawing, const CPrintPageLayout& layout)
{
    if (!layout.IsValid())
        return false;
    printer.setFullPage(true);
    QPainter g;
    if (!g.begin(&printer))
        return false;
    bool ok = true;
    for (int page = 1; page <= layout.PageCount() && ok; ++page) {
        if (page > 1)
            ok = printer.newPage();
        if (ok)
            layout.DrawPrintPage(g, drawing, page);
    }
    ok = g.end() && ok;
    return ok && printer.printerState() != QPrinter::Error && printer.printerState() != QPrinter::Aborted;
}

} // namespace CPrintJob
