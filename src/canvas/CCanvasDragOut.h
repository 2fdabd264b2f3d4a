#pragma once

#include <QPoint>
#include <QString>
#include <Qt>

class CCData;
class CCanvasItemMimeData;
class CPlexaDoc;
class QWidget;

// Dragging the selected items out of the program's window. Inside the window
// a drag of the selection moves (or, with Ctrl, copies) the items; once the
// pointer leaves the top-level window the drag becomes a system drag that
// carries a copy of the selection in every format a copy puts on the
// clipboard, so other programs and other instances can take it.
namespace CCanvasDragOut {

// True when `global` (screen pixels) lies outside the top-level window of
// `widget`.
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
