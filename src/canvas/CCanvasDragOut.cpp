/*
 * Decides when a drag has left the program's main window, and packs the selection of a drawing
 * into drag data that carries the source document and the picture file folder.
 */
#include "CCanvasDragOut.h"

#include "canvas/CCanvasDropData.h"
#include "model/CCData.h"

#include <QMainWindow>

bool CCanvasDragOut::HasLeftWindow(const QWidget& widget, const QPoint& global)
{
    // The screen point is mapped into the window's own coordinates so that it can be compared with
    // rect(), which starts at 0,0.
    const auto* window = qobject_cast<const QMainWindow*>(widget.window());
    return window && !window->rect().contains(window->mapFromGlobal(global));
}

CCanvasItemMimeData* CCanvasDragOut::MakeMimeData(const CCData& current, const CPlexaDoc* source,
                                                  const QString& fileFolder)
{
    if (!current.HasSelection())
        return nullptr;
    return new CCanvasItemMimeData(CClipboardMimeData::BuildClipboardData(current, false), source, fileFolder);
}
