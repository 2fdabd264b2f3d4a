#pragma once

#include "platform/CCommandIds.h"
#include "app/CCommandTarget.h"

#include <functional>
#include <memory>

class CPlexaDoc;
class CProfile;
class QPrinter;
class QWidget;
struct CPrintDeviceMetrics;
struct CPrintPageSettings;
struct CPrinterOptions;

// The print commands of the File menu, offered to the view first: print with
// the print dialog and the page-setup dialog (57607), print at once with the
// current printer and page settings (57608), the print preview (57609), and
// the printer setup (57606). The printer is one QPrinter for the session, set
// from "PrinterOptions" when first needed; every accepted printer dialog
// stores its choice there again. A cancelled dialog changes nothing.
class CPrintCommands : public CCommandTarget
{
public:
    enum : int {
        ID_FILE_PRINT_SETUP = CCommandIds::ID_FILE_PRINT_SETUP,
        ID_FILE_PRINT = CCommandIds::ID_FILE_PRINT,
        ID_FILE_PRINT_DIRECT = CCommandIds::ID_FILE_PRINT_DIRECT,
        ID_FILE_PRINT_PREVIEW = CCommandIds::ID_FILE_PRINT_PREVIEW,
    };
    // The page-setup dialog's answers.
    enum : int { kPageSetupClose = 0, kPageSetupPrint = 1, kPageSetupBack = 1136 };

    // The system print dialog on `printer` (`setupOnly`: choosing the printer
    // and its options without printing); true when accepted.
    using PrintDialog = std::function<bool(QPrinter& printer, bool setupOnly)>;
    // The page-setup dialog for the printer's paper; one of the answers above.
    using PageSetupDialog = std::function<int(const CPrintDeviceMetrics& paper)>;
    // The preview window: calls `paint` on the printer it previews on each
    // time it needs the pages; true when the user printed from it.
    using PreviewDialog = std::function<bool(QPrinter& printer, const std::function<void(QPrinter&)>& paint)>;

    CPrintCommands(CPlexaDoc& doc, CPrintPageSettings& pageSettings, CPrinterOptions& printerOptions,
                   CProfile& profile, QWidget* parent);
    ~CPrintCommands() override;

    bool OnCommand(int id) override;
    bool UpdateCommandUI(int id, CCmdUI& ui) override;

    void OnFilePrint(bool direct);
    void OnFilePrintPreview();
    void OnFilePrintSetup();

    // The session's printer (created on first use).
    QPrinter& Printer();

    // Stand-ins for the real dialogs (tests).
    void SetPrintDialog(PrintDialog dialog) { m_printDialog = std::move(dialog); }
    void SetPageSetupDialog(PageSetupDialog dialog) { m_pageSetupDialog = std::move(dialog); }
    void SetPreviewDialog(PreviewDialog dialog) { m_previewDialog = std::move(dialog); }

private:
    bool RunPrintDialog(bool setupOnly);
    void StorePrinterOptions();
    // Prints the whole layout on the printer as it is set, or tells why not.
    void PrintNow();

    CPlexaDoc& m_doc;
    CPrintPageSettings& m_pageSettings;
    CPrinterOptions& m_printerOptions;
    CProfile& m_profile;
    QWidget* m_parent;
    std::unique_ptr<QPrinter> m_printer;
    PrintDialog m_printDialog;
    PageSetupDialog m_pageSetupDialog;
    PreviewDialog m_previewDialog;
};
