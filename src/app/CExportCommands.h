#pragma once

#include "platform/CCommandIds.h"

#include <QSize>
#include <functional>
#include <optional>

class CPlexaDoc;
class QString;
struct CCmdUI;

// The export commands of the File menu: the whole canvas as a PNG, JPEG or
// BMP file (32875, at the scale the scale dialog asks for; a PNG carries
// the project record), as an HTML page (32876), or as an SVG (32950) or PDF
// (32951) vector file. Each asks for the file through
// the document's save dialog and remembers the chosen path in the document
// (without marking it modified); the page is opened afterwards when
// "Settings"/"OpenHTMLFile" is on.
class CExportCommands
{
public:
    enum : int {
        ID_EXPORT_IMAGE = CCommandIds::ID_EXPORT_IMAGE,
        ID_EXPORT_HTML = CCommandIds::ID_EXPORT_HTML,
        ID_EXPORT_SVG = CCommandIds::ID_EXPORT_SVG,
        ID_EXPORT_PDF = CCommandIds::ID_EXPORT_PDF,
    };

    explicit CExportCommands(CPlexaDoc& doc);

    // Runs an export command; false when the id is not one of them.
    bool OnCommand(int id);
    // Enable state of an export command; false when the id is not one of them.
    bool UpdateCommandUI(int id, CCmdUI& ui) const;

    void OnExportImage();
    void OnExportHtml();
    // SVG or PDF: asks for the file, writes it, tells the user of a failure.
    // The chosen path is not stored in the drawing.
    void OnExportVector(bool pdf);

    // Opens an exported HTML page; by default the system's handler for it.
    void SetOpenPageHandler(std::function<void(const QString&)> handler);
    // What an export covers: its scale (images only) and whether only the
    // selection's drawn bounds are written.
    struct CScope
    {
        double scale = 1.0;
        bool selectionOnly = false;
    };
    // Asks the image export's scale for a canvas of the given size (and,
    // while something is selected, whether to write the selection only, a
    // picture of `selection` pixels; empty when nothing is selected);
    // nothing when cancelled. Without one the whole canvas is written at 1:1.
    using ScaleDialog = std::function<std::optional<CScope>(const QSize& canvas, const QSize& selection)>;
    void SetScaleDialog(ScaleDialog dialog) { m_scaleDialog = std::move(dialog); }
    // Asked before an SVG or PDF export while something is selected: true
    // for the selection only, nothing when cancelled. Without one the whole
    // canvas is written.
    using ScopeDialog = std::function<std::optional<bool>(bool pdf)>;
    void SetScopeDialog(ScopeDialog dialog) { m_scopeDialog = std::move(dialog); }

private:
    CPlexaDoc& m_doc;
    std::function<void(const QString&)> m_openPage;
    ScaleDialog m_scaleDialog;
    ScopeDialog m_scopeDialog;
};
