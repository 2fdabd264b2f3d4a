#pragma once

#include <QPoint>
#include <QString>
#include <Qt>

class CCData;
class CCanvasItemMimeData;
class CPlexaDoc;
class QWidget;

// Dragging the selected items out of the program's main window. Inside the
// main window a drag of the selection moves (or, with Ctrl, copies) the
// items, and they follow the pointer past the canvas window's edge over the
// rest of the main window; once the pointer leaves the main window the drag
// becomes a system drag that carries a copy of the selection in every format
// a copy puts on the clipboard, so other programs and other instances can
// take it. A canvas shown on its own, outside a main window, keeps every
// drag to itself.
namespace CCanvasDragOut {

// True when `widget` lies in a main window and `global` (screen pixels) lies
// outside it.
bool HasLeftWindow(const QWidget& widget, const QPoint& global);

// The data of a drag of the selected items of `current` (empty selection:
// null). `source` is the document dragged from; `fileFolder` is where the
// picture file is written when a reader asks for it.
CCanvasItemMimeData* MakeMimeData(const CCData& current, const CPlexaDoc* source, const QString& fileFolder);

// What a drag out offers: a copy only; the drawing keeps its items.
constexpr Qt::DropActions kActions = Qt::CopyAction;

// Largest side of the picture that follows the pointer, in pixels.
constexpr int kPreviewSide = 160;

} // namespace CCanvasDragOut
