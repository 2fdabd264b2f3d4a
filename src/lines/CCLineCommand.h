#pragma once

// Commands of the line items' context menu (resource 361).
namespace CCLineCommand {
enum : int {
    ToStraight = 32831,          // "直線(&L)"
    ToArc = 32832,               // "弧(&A)"
    ToBezier = 32833,            // "ベジェ曲線(&B)"
    InsertPoint = 32834,         // "点を挿入して2線分にする(&I)"
    DeletePoint = 32835,         // "点を削除(&N)"
    CutAtPoints = 32836,         // "線を切る(&X)"
    JoinNearestEnd = 32837,      // "最寄りの線の端とつなぐ(&B)"
    Reverse = 32838,             // "始点と終点を入れ替える(&S)"
    DeleteSegment = 32839,       // "線分を削除(&E)"
    FlipHorizontal = 32842,      // "左右反転(&H)"
    FlipVertical = 32843,        // "上下反転(&V)"
    MakeStartPoint = 32866,      // "開始点・終了点にする(&J)"
    AlignSegment = 32869,        // "線分が水平になるよう回転(&Z)"
    Coordinates = 32938,         // "座標(&L)"
};

// Pop-ups of menu 361.
enum SubMenu : int { SegmentMenu = 0, PointMenu = 1, NoSelectionMenu = 2 };
} // namespace CCLineCommand
