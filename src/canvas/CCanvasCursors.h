#pragma once

#include <QCursor>
#include <array>

// The canvas window's cursors, indexed by the cursor number items answer:
// 0 arrow; 1–8 the four resize directions twice (west–east, north-west–south-
// east, north–south, north-east–south-west); 9 move; 10–14 and 16–18 the
// program's own pictures; 15 I-beam. Numbers outside the table give the arrow.
class CCanvasCursors
{
public:
    static constexpr int kCount = 19;

    CCanvasCursors();
    const QCursor& At(int index) const;
    // The resource number of an own picture (337 …) or 0 for a system cursor.
    static int ResourceOf(int index);

private:
    std::array<QCursor, kCount> m_cursors;
};
