#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <vector>

// The item palette's table and layout arithmetic, free of widgets.
namespace CItemPalette {

struct CEntry
{
    int buttonId = 0;
    int row = 0;             // cell of the palette picture
    int column = 0;
    int toolIndex = 0;       // CCTool
    QString tooltip;
};

struct CGroup
{
    int captionId = 0;
    QString caption;
    std::vector<CEntry> entries;
};

// The eight groups in palette order.
const std::vector<CGroup>& Groups();
// The entry of a button id or of a tool index; null when none.
const CEntry* FindButton(int buttonId);
const CEntry* FindTool(int toolIndex);

// The picture: cells of 21 units, each picture 20 x 20 at offset 1.
constexpr int kCell = 21;
constexpr int kPicture = 20;
QRect PictureCell(int row, int column);

constexpr int kButtonSize = 24;
constexpr int kGap = 1;

// Where everything goes for a client width: captions and buttons, group
// after group, with the left and top margin and the caption size measured
// from the form.
struct CLayout
{
    std::vector<QRect> captions;           // one per group
    std::vector<std::vector<QRect>> buttons;   // per group, per entry
    QSize extent;                          // scroll size
    int columns = 1;
};
CLayout Arrange(int clientWidth, QPoint margin, QSize caption);

} // namespace CItemPalette
