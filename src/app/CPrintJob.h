#pragma once

#include "output/CPrintPageLayout.h"

#include <QString>

class CCData;
class QPrinter;
struct CPrintPageSettings;

// Printing the drawing on a QPrinter: the printer's paper as the page layout
// sees it, and the pages themselves. The printer is used full-page, so its
// device pixel (0, 0) is the paper's corner, as the layout expects.
namespace CPrintJob {

// "There are no pages": the layout failed (no canvas or no printable area).
extern const QString kCannotPrintMessage;
// The printer refused the job or failed part way.
extern const QString kPrintFailedMessage;

// Paper, unprintable strips and resolution of the printer as it is set now.
CPrintDeviceMetrics Metrics(const QPrinter& printer);
CPrintPageLayout Layout(const QPrinter& printer, const CCData& drawing, const CPrintPageSettings& settings);

// Prints pages 1 … PageCount of `layout`; false when the layout has no pages,
// the printer cannot start a job, or it failed before the last page.
bool PrintPages(QPrinter& printer, const CCData& drawing, const CPrintPageLayout& layout);

} // namespace CPrintJob
