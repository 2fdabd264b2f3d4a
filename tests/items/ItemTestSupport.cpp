/*
 * Small helpers for item tests: one packs hit-test parameters, another paints an item onto a white
 * image, optionally with a pending drag hit.
 */
#include "ItemTestSupport.h"

#include <QPainter>

namespace plexa::test {

CHitTestParam Param(double x, double y, double tolerance, bool selected, double zoom)
{
    CHitTestParam p;
    p.x = x;
    p.y = y;
    p.tolerance = tolerance;
    p.selected = selected;
    p.zoom = zoom;
    return p;
}

QImage Render(const CCItem& item, int width, int height,
              const std::shared_ptr<CHitTestResultItem>& dragHit)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter g(&image);
    CCDrawContext ctx;
    ctx.dragHit = dragHit;
    item.Draw(g, ctx);
    // Ends painting before the image is returned.
    g.end();
    return image;
}

} // namespace plexa::test
