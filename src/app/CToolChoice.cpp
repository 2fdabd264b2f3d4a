/*
 * Lists the drawing tools with their Japanese labels and switches the document's current tool.
 * Choose builds a prototype item for a drawing tool through CCItemFactory, asking first for the
 * column and row counts when the tool is the grid. It hands the tool and the prototype to the
 * document, then refreshes all views with the selection hint.
 */
#include "CToolChoice.h"

#include "document/CPlexaDoc.h"
#include "items/CCItemTypes.h"
#include "model/CCData.h"
#include "model/CCItemFactory.h"

const QList<CToolChoice::Entry>& CToolChoice::Entries()
{
    using namespace CCTool;
    // Built once, on the first call; callers receive the entries in this order.
    static const QList<Entry> entries = {
        {Select, QStringLiteral("クリックした図形を選択")},
        {RangeSelect, QStringLiteral("範囲内の図形を選択")},
        {Text, QStringLiteral("テキスト")},
        {Rect, QStringLiteral("四角形")},
        {RoundRect, QStringLiteral("角が丸い四角形")},
        {Trapezoid, QStringLiteral("台形")},
        {Rhombus, QStringLiteral("菱形")},
        {IsoscelesTriangle, QStringLiteral("二等辺三角形")},
        {Triangle, QStringLiteral("三角形")},
        {Pentagon, QStringLiteral("五角形")},
        {Hexagon, QStringLiteral("六角形")},
        {Heptagon, QStringLiteral("七角形")},
        {Octagon, QStringLiteral("八角形")},
        {Nonagon, QStringLiteral("九角形")},
        {Decagon, QStringLiteral("十角形")},
        {Hendecagon, QStringLiteral("十一角形")},
        {Dodecagon, QStringLiteral("十二角形")},
        {FreePolygon, QStringLiteral("自由多角形")},
        {Ellipse, QStringLiteral("楕円")},
        {Sector, QStringLiteral("扇形")},
        {ArrowRight, QStringLiteral("右")},
        {ArrowLeft, QStringLiteral("左")},
        {ArrowLeftRight, QStringLiteral("左右")},
        {ArrowDown, QStringLiteral("下")},
        {ArrowUp, QStringLiteral("上")},
        {ArrowUpDown, QStringLiteral("上下")},
        {EllipseBalloon, QStringLiteral("吹き出し(楕円)")},
        {RectBalloon, QStringLiteral("吹き出し(四角形)")},
        {Star, QStringLiteral("星形")},
        {CurvedStar, QStringLiteral("星形曲線")},
        {Explosion, QStringLiteral("爆発")},
        {Grid, QStringLiteral("格子")},
        {StraightLine, QStringLiteral("直線")},
        {Arrow, QStringLiteral("矢印")},
        {DoubleArrow, QStringLiteral("両矢印")},
        {Arc, QStringLiteral("弧")},
        {Bezier, QStringLiteral("ベジェ曲線")},
        {ElbowConnector, QStringLiteral("カギ線コネクタ")},
    };
    return entries;
}

// Answers true for any tool.
bool CToolChoice::IsAvailable(int)
{
    return true;
}

namespace {

// The asker may edit the counts from 2 by 2. No asker, or one that answers false, gives nullptr,
// and Choose then falls back to Select.
std::shared_ptr<CCItem> GridPrototype(const CToolChoice::GridCountsAsker& askGridCounts)
{
    // A new grid starts from the factory's counts.
    int columns = 2, rows = 2;
    if (!askGridCounts || !askGridCounts(columns, rows))
        return nullptr;
    return CCItemFactory::CreateGridItem(columns, rows);
}

} // namespace

void CToolChoice::Choose(CPlexaDoc& doc, int tool, const GridCountsAsker& askGridCounts)
{
    // A tool below 0 gets no prototype: RangeSelect stays itself and any other value becomes
    // Select.
    if (tool >= 0) {
        std::shared_ptr<CCItem> prototype = tool == CCTool::Grid ? GridPrototype(askGridCounts)
                                                                 : CCItemFactory::CreateItemForTool(tool);
        // The selection is cleared only when a prototype exists. A failed or cancelled creation
        // keeps the selection and switches to Select.
        if (prototype) {
            doc.GetData()->ClearSelection();
            doc.SetTool(tool, std::move(prototype));
        } else {
            doc.SetTool(CCTool::Select, nullptr);
        }
    } else {
        doc.SetTool(tool == CCTool::RangeSelect ? CCTool::RangeSelect : CCTool::Select, nullptr);
    }
    doc.UpdateAllViews(CPlexaDoc::HintSelection);
}
