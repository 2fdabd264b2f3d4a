#include "CCanvasCursors.h"

#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>

namespace {

// Where each own picture points: the centre of its crosshair or I-beam.
constexpr int kHotSpot = 16;
constexpr int kCursorSide = 32;   // screen pixels of the design

QCursor OwnCursor(int resource)
{
    // Drawn at the screens' largest pixel ratio, so the pointer is sharp on
    // a scaled screen too (the hot spot stays in the design's pixels).
    const QIcon icon(QStringLiteral(":/cursors/%1.svg").arg(resource));
    const QPixmap picture = icon.pixmap(QSize(kCursorSide, kCursorSide), qGuiApp->devicePixelRatio());
    if (picture.isNull())
        return QCursor(Qt::CrossCursor);   // the picture plugin is missing: a close stand-in
    return QCursor(picture, kHotSpot, kHotSpot);
}

} // namespace

int CCanvasCursors::ResourceOf(int index)
{
    switch (index) {
    case 10: return 341;
    case 11: return 342;
    case 12: return 344;
    case 13: return 368;
    case 14: return 370;
    case 16: return 337;
    case 17: return 338;
    case 18: return 339;
    default: return 0;
    }
}

CCanvasCursors::CCanvasCursors()
{
    static constexpr Qt::CursorShape kSizes[] = {Qt::SizeHorCursor, Qt::SizeFDiagCursor, Qt::SizeVerCursor,
                                                 Qt::SizeBDiagCursor};
    m_cursors[0] = QCursor(Qt::ArrowCursor);
    for (int i = 1; i <= 8; ++i)
        m_cursors[size_t(i)] = QCursor(kSizes[(i - 1) % 4]);
    m_cursors[9] = QCursor(Qt::SizeAllCursor);
    m_cursors[15] = QCursor(Qt::IBeamCursor);
    for (int i = 0; i < kCount; ++i) {
        if (const int resource = ResourceOf(i))
            m_cursors[size_t(i)] = OwnCursor(resource);
    }
}

const QCursor& CCanvasCursors::At(int index) const
{
    return m_cursors[index >= 0 && index < kCount ? size_t(index) : 0];
}
