#pragma once

class QAction;
class QMainWindow;
class QWidget;

// The "HTMLフォント..." entry of the File menu, after the HTML export: asks
// which editing font face to map, then shows its "フォントの対応" dialog.
// It stands in for the text property panel's button of the same name until
// that panel is in the side pane.
namespace CFontMapperEntry {

QAction* Add(QMainWindow& frame);
// The face question and the dialog, over `parent`.
void Run(QWidget* parent);

} // namespace CFontMapperEntry
