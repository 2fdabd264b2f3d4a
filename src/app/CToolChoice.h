#pragma once

#include <QString>
#include <QList>
#include <functional>

class CPlexaDoc;

// Choosing what the next press on the canvas does: plain selection (-1),
// range selection (-2) or placing an item of a palette tool (0 and up).
namespace CToolChoice {

struct Entry
{
    int tool;
    QString text;          // the item palette's name for the tool
};

// The placement and selection tools in the palette's order, with its names.
const QList<Entry>& Entries();

// True when choosing the tool needs nothing the editor lacks.
bool IsAvailable(int tool);

// Asks the column and row counts of a new grid (the "格子" dialog); false
// when the user cancelled.
using GridCountsAsker = std::function<bool(int& columns, int& rows)>;

// Sets the document's tool. For a placement tool the selection is cleared
// and the prototype item is made and configured; a tool whose item refuses
// falls back to plain selection, and so does the grid tool when its counts
// are not given. The views are told (hint 1).
void Choose(CPlexaDoc& doc, int tool, const GridCountsAsker& askGridCounts);

} // namespace CToolChoice
