/*
 * Runs the File menu's print commands through three dialogs, kept as replaceable function objects,
 * and CPrintJob. The constructor installs the real dialogs: the system print dialog, the
 * page-setup dialog over the document's drawing, and Qt's print preview. Printing with dialogs
 * loops between the print dialog and the page setup until the user prints, closes or cancels. The
 * one QPrinter comes lazily from Printer(), and each accepted printer dialog writes its choice
 * back to the profile through StorePrinterOptions.
 */
#include "CPrintCommands.h"

#include "app/CPrintJob.h"
#include "app/CPrintPageSetupDialog.h"
#include "app/CPrintSettings.h"
#include "document/CPlexaDoc.h"
#include "model/CCData.h"
#include "platform/CUserMessage.h"

#include <QDialogButtonBox>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>

namespace {

// Returns true only when the user accepts; an accepted QPrintDialog writes the chosen printer and
// options into `printer` itself, which is how the caller sees them.
bool RunSystemPrintDialog(QPrinter& printer, bool setupOnly, QWidget* parent)
{
    QPrintDialog dialog(&printer, parent);
    // The pages exist only once the page setup is done, so no range is asked
    // for; every page of the layout is printed. "Print to file" stays, so a
    // user without a printer gets the same pages as a PDF file.
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    dialog.setOption(QAbstractPrintDialog::PrintCollateCopies, true);
    dialog.setOption(QAbstractPrintDialog::PrintShowPageSize, true);
    if (setupOnly) {
        // Choosing the printer prints nothing, so its button does not say so.
        dialog.setWindowTitle(QStringLiteral("プリンターの設定"));
        // The OK button is found among the dialog's children; when no QDialogButtonBox is found,
        // only the title changes.
        if (auto* buttons = dialog.findChild<QDialogButtonBox*>()) {
            if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok))
                ok->setText(QStringLiteral("OK"));
        }
    }
    return dialog.exec() == QDialog::Accepted;
}

} // namespace

CPrintCommands::CPrintCommands(CPlexaDoc& doc, CPrintPageSettings& pageSettings, CPrinterOptions& printerOptions,
                               CProfile& profile, QWidget* parent)
    : m_doc(doc), m_pageSettings(pageSettings), m_printerOptions(printerOptions), m_profile(profile),
      m_parent(parent)
{
    // The lambdas capture `this` and read m_parent and m_doc when called, so a replaced dialog
    // only has to match the signature.
    m_printDialog = [this](QPrinter& printer, bool setupOnly) {
        return RunSystemPrintDialog(printer, setupOnly, m_parent);
    };
    m_pageSetupDialog = [this](const CPrintDeviceMetrics& paper) {
        // The page setup edits m_pageSettings in place and lays the pages out over the document's
        // drawing as it is at that moment.
        const std::shared_ptr<CCData>& drawing = m_doc.GetData();
        CPrintPageSetupDialog dialog(paper, *drawing, m_pageSettings, m_profile, m_parent);
        return dialog.exec();
    };
    // `paint` is captured by reference; it lives as long as the call, and the preview runs and
    // ends inside this call.
    m_previewDialog = [this](QPrinter& printer, const std::function<void(QPrinter&)>& paint) {
        QPrintPreviewDialog dialog(&printer, m_parent);
        QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                         [&paint](QPrinter* target) { paint(*target); });
        return dialog.exec() == QDialog::Accepted;
    };
}

CPrintCommands::~CPrintCommands() = default;

// True for the four print ids; false lets the command route offer the id to the next target.
bool CPrintCommands::OnCommand(int id)
{
    switch (id) {
    case ID_FILE_PRINT: OnFilePrint(false); return true;
    case ID_FILE_PRINT_DIRECT: OnFilePrint(true); return true;
    case ID_FILE_PRINT_PREVIEW: OnFilePrintPreview(); return true;
    case ID_FILE_PRINT_SETUP: OnFilePrintSetup(); return true;
    default: return false;
    }
}

bool CPrintCommands::UpdateCommandUI(int id, CCmdUI& ui)
{
    switch (id) {
    case ID_FILE_PRINT:
    case ID_FILE_PRINT_DIRECT:
    case ID_FILE_PRINT_PREVIEW:
    case ID_FILE_PRINT_SETUP:
        // All four commands are usable only while the document holds a drawing.
        ui.Enable(m_doc.GetData() != nullptr);
        return true;
    default:
        return false;
    }
}

QPrinter& CPrintCommands::Printer()
{
    if (!m_printer) {
        // Made only on first use, so printer options read at start-up cost nothing until someone
        // prints.
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        // Without readable options the printer stays the system's default.
        m_printerOptions.ApplyTo(*m_printer);
        // Full page puts device pixel (0, 0) at the paper's corner, as the page layout expects.
        m_printer->setFullPage(true);
    }
    return *m_printer;
}

bool CPrintCommands::RunPrintDialog(bool setupOnly)
{
    if (!m_printDialog(Printer(), setupOnly))
        return false;
    // Only an accepted dialog reaches here; a cancel leaves the stored options and the profile as
    // they were.
    StorePrinterOptions();
    return true;
}

void CPrintCommands::StorePrinterOptions()
{
    m_printerOptions = CPrinterOptions::FromPrinter(Printer());
    m_printerOptions.Save(m_profile);
}

// With `direct` both dialogs are skipped. Otherwise: accepted print dialog, then page setup; Back
// opens the print dialog again, Print leaves the loop and prints, and Close or any other answer
// ends without printing.
void CPrintCommands::OnFilePrint(bool direct)
{
    if (!direct) {
        for (;;) {
            if (!RunPrintDialog(false))
                return;
            // The paper is read after the print dialog, so a size or orientation changed there
            // reaches the page setup.
            const int answer = m_pageSetupDialog(CPrintJob::Metrics(Printer()));
            if (answer == kPageSetupBack)
                continue;
            if (answer != kPageSetupPrint)
                return;
            break;
        }
    }
    PrintNow();
}

void CPrintCommands::PrintNow()
{
    const std::shared_ptr<CCData> drawing = m_doc.GetData();
    if (!drawing)
        return;
    // The layout is worked out from the printer as it is set now; an invalid one gets the warning,
    // and a failed job gets the error.
    const CPrintPageLayout layout = CPrintJob::Layout(Printer(), *drawing, m_pageSettings);
    if (!layout.IsValid()) {
        CUserMessage::Show(CPrintJob::kCannotPrintMessage, CUserMessage::Icon::Warning);
        return;
    }
    if (!CPrintJob::PrintPages(Printer(), *drawing, layout))
        CUserMessage::Show(CPrintJob::kPrintFailedMessage, CUserMessage::Icon::Error);
}

void CPrintCommands::OnFilePrintPreview()
{
    const std::shared_ptr<CCData> drawing = m_doc.GetData();
    if (!drawing)
        return;
    // The check runs before the preview opens, so a drawing with no pages never shows an empty
    // preview.
    if (!CPrintJob::Layout(Printer(), *drawing, m_pageSettings).IsValid()) {
        CUserMessage::Show(CPrintJob::kCannotPrintMessage, CUserMessage::Icon::Warning);
        return;
    }
    // The preview lays the pages out again each time it paints: its own page
    // set-up may have changed the paper.
    bool lastPaintFailed = false;
    // The lambda uses the local shared_ptr `drawing`, which keeps the drawing alive while the
    // preview is open; only the most recent paint's outcome is reported.
    const auto paint = [&](QPrinter& target) {
        const CPrintPageLayout layout = CPrintJob::Layout(target, *drawing, m_pageSettings);
        lastPaintFailed = !CPrintJob::PrintPages(target, *drawing, layout);
    };
    if (!m_previewDialog(Printer(), paint))
        return;
    // Printed from the preview, through its print dialog.
    StorePrinterOptions();
    if (lastPaintFailed)
        CUserMessage::Show(CPrintJob::kPrintFailedMessage, CUserMessage::Icon::Error);
}

void CPrintCommands::OnFilePrintSetup()
{
    // The printer setup itself: choosing the printer prints nothing.
    RunPrintDialog(true);
}
