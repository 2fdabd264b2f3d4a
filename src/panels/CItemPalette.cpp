/*
 * Holds the item palette's fixed table: eight groups, each entry with a button id, a picture cell,
 * a tool index and a tooltip. FindButton and FindTool search the table in order. Arrange stacks
 * the groups from top to bottom, each as a caption followed by a grid of buttons whose column
 * count depends on the client width.
 */
#include "CItemPalette.h"

#include "items/CCItemTypes.h"

#include <algorithm>

namespace CItemPalette {

const std::vector<CGroup>& Groups()
{
    // The table is built once, on the first call. References to it and pointers to its entries
    // stay valid from then on. The block arrows (1053) come before the callouts (1046), so caption
    // ids do not follow display order. Tool indices 29 and 37 also sit out of sequence.
    static const std::vector<CGroup> groups = {
        {1022, QStringLiteral("キャンバス内の図形の選択"),
         {{1023, 7, 0, CCTool::Select, QStringLiteral("クリックした図形を選択")},
          {1024, 7, 1, CCTool::RangeSelect, QStringLiteral("範囲内の図形を選択")}}},
        {1025, QStringLiteral("テキスト"), {{1026, 0, 0, CCTool::Text, QStringLiteral("テキスト")}}},
        {1027, QStringLiteral("多角形"),
         {{1028, 1, 0, 1, QStringLiteral("四角形")},        {1029, 1, 1, 2, QStringLiteral("角が丸い四角形")},
          {1030, 8, 0, 3, QStringLiteral("台形")},          {1031, 8, 1, 4, QStringLiteral("菱形")},
          {1032, 1, 2, 5, QStringLiteral("二等辺三角形")},  {1033, 1, 3, 6, QStringLiteral("三角形")},
          {1034, 1, 4, 7, QStringLiteral("五角形")},        {1035, 1, 5, 8, QStringLiteral("六角形")},
          {1036, 1, 6, 9, QStringLiteral("七角形")},        {1037, 1, 7, 10, QStringLiteral("八角形")},
          {1038, 1, 8, 11, QStringLiteral("九角形")},       {1039, 1, 9, 12, QStringLiteral("十角形")},
          {1040, 1, 10, 13, QStringLiteral("十一角形")},    {1041, 1, 11, 14, QStringLiteral("十二角形")},
          {1042, 1, 12, 15, QStringLiteral("自由多角形")}}},
        {1043, QStringLiteral("楕円"),
         {{1044, 2, 0, 16, QStringLiteral("楕円")}, {1045, 2, 1, 17, QStringLiteral("扇形")}}},
        {1053, QStringLiteral("ブロック矢印"),
         {{1054, 4, 0, 23, QStringLiteral("右")}, {1055, 4, 1, 24, QStringLiteral("左")},
          {1056, 4, 2, 25, QStringLiteral("左右")}, {1057, 4, 3, 26, QStringLiteral("下")},
          {1058, 4, 4, 27, QStringLiteral("上")}, {1059, 4, 5, 28, QStringLiteral("上下")}}},
        {1046, QStringLiteral("吹き出し・星・その他"),
         {{1047, 3, 0, 18, QStringLiteral("吹き出し(楕円)")}, {1048, 3, 1, 19, QStringLiteral("吹き出し(四角形)")},
          {1049, 3, 2, 20, QStringLiteral("星形")}, {1050, 3, 3, 21, QStringLiteral("星形曲線")},
          {1051, 3, 4, 22, QStringLiteral("爆発")}, {1052, 3, 5, 29, QStringLiteral("格子")}}},
        {1060, QStringLiteral("線"),
         {{1061, 5, 0, 30, QStringLiteral("直線")}, {1062, 5, 1, 31, QStringLiteral("矢印")},
          {1063, 5, 2, 32, QStringLiteral("両矢印")}, {1064, 5, 3, 33, QStringLiteral("弧")},
          {1065, 5, 4, 34, QStringLiteral("ベジェ曲線")}, {1069, 5, 5, 37, QStringLiteral("カギ線コネクタ")}}},
        {1066, QStringLiteral("画像"),
         {{1067, 6, 0, 35, QStringLiteral("画像")}, {1068, 6, 1, 36, QStringLiteral("プレクサプロジェクト")}}},
    };
    return groups;
}

const CEntry* FindButton(int buttonId)
{
    for (const CGroup& group : Groups()) {
        for (const CEntry& entry : group.entries) {
            // Each button id appears once in the table, so the first match is the only one.
            if (entry.buttonId == buttonId)
                return &entry;
        }
    }
    return nullptr;
}

const CEntry* FindTool(int toolIndex)
{
    for (const CGroup& group : Groups()) {
        for (const CEntry& entry : group.entries) {
            // The first entry in table order with that tool index is answered.
            if (entry.toolIndex == toolIndex)
                return &entry;
        }
    }
    return nullptr;
}

QRect PictureCell(int row, int column)
{
    // For example, row 1, column 2 gives the rectangle at (43, 22), 20 by 20.
    return QRect(column * kCell + 1, row * kCell + 1, kPicture, kPicture);
}

CLayout Arrange(int clientWidth, QPoint margin, QSize caption)
{
    CLayout layout;
    // Adding kGap allows for there being no gap after the last button. For example, width 100 with
    // a left margin of 4 gives (100-4+1)/25 = 3 columns, which are 74 wide. A very narrow client
    // still gets 1 column.
    layout.columns = std::max(1, (clientWidth - margin.x() + kGap) / (kGap + kButtonSize));
    int y = margin.y();
    int right = 0;
    for (const CGroup& group : Groups()) {
        layout.captions.push_back(QRect(QPoint(margin.x(), y), caption));
        right = std::max(right, margin.x() + caption.width());
        y += caption.height();
        std::vector<QRect> buttons;
        int index = 0;
        // Only index is used to place buttons; i just walks the entries.
        for (size_t i = 0; i < group.entries.size(); ++i, ++index) {
            const int column = index % layout.columns;
            const int row = index / layout.columns;
            const QRect r(margin.x() + column * (kButtonSize + kGap), y + row * (kButtonSize + kGap), kButtonSize,
                          kButtonSize);
            buttons.push_back(r);
            right = std::max(right, r.right() + 1);
        }
        // The row count is rounded up. For example, the 15 polygons in 3 columns take 5 rows.
        const int rows = (index + layout.columns - 1) / layout.columns;
        // Rows are 25 apart, but the last row has no trailing gap. For example, 5 rows add 124,
        // plus the top margin as space before the next caption.
        y += rows * (kButtonSize + kGap) - (rows > 0 ? kGap : 0) + margin.y();
        layout.buttons.push_back(std::move(buttons));
    }
    // The extent is the right-most edge plus the left margin. The height already includes the
    // margin after the last group.
    layout.extent = QSize(right + margin.x(), y);
    return layout;
}

} // namespace CItemPalette
