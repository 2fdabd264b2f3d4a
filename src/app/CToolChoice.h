#pragma once

#include <QString>
#include <QList>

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

// True when choosing the tool needs nothing the editor lacks yet (the grid
// tool needs its column and row dialog first).
bool IsAvailable(int tool);

// Sets the document's tool. For a placement tool the selection is cleared
// and the prototype item is made and configured; a tool whose item refuses
// falls back to plain selection. The views are told (hint 1).
void Choose(CPlexaDoc& doc, int tool);

} // namespace CToolChoice
