/*
 * Carries out copy, cut and paste between the document and the system clipboard. A copy builds a
 * cleaned-up drawing and wraps it in a CClipboardMimeData that the clipboard owns. A shared
 * CWrittenFile record and a QPointer to that object are kept so the destructor can tidy up or
 * render everything. Paste reads the clipboard through CCDataGetter at a point that the client
 * size determines.
 */
#include "CClipboardCommands.h"

#include "document/CCDataGetter.h"
#include "document/CPlexaDoc.h"
#include "model/CCData.h"
#include "output/CClipboardMimeData.h"

#include <QClipboard>
#include <QMimeData>

CClipboardCommands::CClipboardCommands(CPlexaDoc& doc, QClipboard& clipboard, std::function<QSize()> clientSize,
                                       std::function<qint64()> maxPixels)
    : m_doc(doc), m_clipboard(clipboard), m_clientSize(std::move(clientSize)), m_maxPixels(std::move(maxPixels))
{
}

CClipboardCommands::~CClipboardCommands()
{
    // Not owning the clipboard means another owner has replaced the data. Only the file record
    // that this object shares with the last mime data is consulted then.
    if (!m_clipboard.ownsClipboard()) {
        if (m_written)
            CClipboardMimeData::RemoveIfUnchanged(*m_written);
        return;
    }
    // m_offered is null when the clipboard has already deleted that data object.
    if (m_offered)
        m_offered->RenderAll();
}

bool CClipboardCommands::OnCommand(int id)
{
    switch (id) {
    case ID_EDIT_COPY:
        Copy(false);
        return true;
    case ID_COPY_WHOLE_CANVAS:
        Copy(true);
        return true;
    case ID_EDIT_CUT:
        Cut();
        return true;
    case ID_EDIT_PASTE:
        Paste();
        return true;
    default:
        return false;
    }
}

bool CClipboardCommands::UpdateCommandUI(int id, CCmdUI& ui)
{
    switch (id) {
    case ID_EDIT_COPY:
    case ID_EDIT_CUT:
        ui.Enable(HasSelection());
        return true;
    case ID_COPY_WHOLE_CANVAS:
        ui.Enable(m_doc.GetData() != nullptr);
        return true;
    case ID_EDIT_PASTE: {
        const QMimeData* offered = m_clipboard.mimeData();
        ui.Enable(m_doc.GetData() && offered && CCDataGetter::CanPaste(*offered));
        return true;
    }
    default:
        return false;
    }
}

bool CClipboardCommands::HasSelection() const
{
    const std::shared_ptr<CCData>& data = m_doc.GetData();
    return data && data->HasSelection();
}

void CClipboardCommands::Copy(bool wholeCanvas)
{
    const std::shared_ptr<CCData>& data = m_doc.GetData();
    // A whole-canvas copy needs no selection, but a plain copy without one does nothing.
    if (!data || (!wholeCanvas && !data->HasSelection()))
        return;
    std::shared_ptr<CCData> copy = CClipboardMimeData::BuildClipboardData(*data, wholeCanvas);
    m_lastCopy = copy;
    // The clipboard takes ownership of the data object.
    // The file of an earlier copy stays as it is: the name is shared, and a
    // reader may still hold the earlier list. The next copy overwrites it.
    m_written = std::make_shared<CClipboardMimeData::CWrittenFile>();
    m_offered = new CClipboardMimeData(std::move(copy), CClipboardMimeData::PrivateFileFolder(), m_written);
    // Setting new data lets the clipboard delete the previous object, and the QPointer of that
    // earlier copy is already replaced by then.
    m_clipboard.setMimeData(m_offered);
}

void CClipboardCommands::Cut()
{
    if (!HasSelection())
        return;
    Copy(false);
    // The copy comes first, so the clipboard holds the selection before it is deleted as one undo
    // step.
    m_doc.RunOneShotChange([](CCData& data) { data.DeleteSelected(); });
}

void CClipboardCommands::Paste()
{
    const std::shared_ptr<CCData>& data = m_doc.GetData();
    const QMimeData* offered = m_clipboard.mimeData();
    if (!data || !offered)
        return;
    // Without a budget callback the getter's own default limit applies.
    CCDataGetter getter(*offered, m_maxPixels ? m_maxPixels() : CCDataGetter::kDefaultMaxPixels);
    // A missing callback gives the invalid QSize(), whose rectangle never overlaps the canvas, so
    // PastePoint then falls back to the canvas centre.
    const QSize client = m_clientSize ? m_clientSize() : QSize();
    CCDataGetter::CGetCItemsResult result = getter.GetItems(PastePoint(*data, client), data.get());
    // When the clipboard contents do not allow a copy effect, nothing is inserted.
    if (!(result.allowedEffects & CCDataGetter::EffectCopy))
        return;
    CCDataGetter::InsertItems(m_doc, std::move(result.items));
}

QPointF CClipboardCommands::PastePoint(const CCData& data, const QSize& clientSize)
{
    const QRectF canvas = data.GetCanvasRect();
    // Example: a canvas of (0,0,1000,800) and a 400×300 client give (0,0)–(399.5,299.5), whose
    // centre is (199.75,149.75).
    const QRectF visible = canvas.intersected(QRectF(-0.5, -0.5, clientSize.width(), clientSize.height()));
    return visible.isEmpty() ? canvas.center() : visible.center();
}
