// The canvas window on a 10,000-item drawing (shapes, lines with arrowheads,
// texts) in a 1600 x 1000 window at zoom 100: a full repaint, one frame of
// dragging the topmost selected item by a few pixels (the items below come
// from the cache), one Ctrl+wheel zoom step (quick drawing), and one wheel
// scroll step. The layers' memory is reported as a counter. The mouse
// benchmarks send real mouse events: one move step of dragging a shape (hit
// test at the press, the move, the repaint of the rectangles it touched), and
// a hit test at a point of the drawing; the drag step again with 100 lines
// glued to the dragged shape. The wheel scroll is measured also
// one way with no idle time and with idle time between notches, and the
// drawing ahead that the idle time does.
#include "canvas/CPlexaCtrl.h"
#include "canvas/CPlexaView.h"
#include "colour/CCheckerBackground.h"
#include "document/CPlexaDoc.h"
#include "items/CCRectItemBase.h"
#include "lines/CCLinearLineElement.h"
#include "lines/CCLineItem.h"
#include "model/CCData.h"
#include "model/CCGlueLinks.h"
#include "model/CCItemFactory.h"
#include "platform/CProfile.h"
#include "text/CCTextItem.h"
#include "text/CTextFonts.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWheelEvent>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

constexpr int kItems = 10000;
constexpr int kCanvas = 3000;

void Populate(CCData& d)
{
    static const int types[] = {CCTypeId::RectItem, CCTypeId::RoundRectItem, CCTypeId::EllipseItem,
                                CCTypeId::TriangleItem, CCTypeId::StarShapeItem, CCTypeId::BlockArrowItem};
    std::mt19937 rng(20260118);
    std::uniform_real_distribution<double> pos(0.0, kCanvas - 120.0);
    std::uniform_real_distribution<double> size(10.0, 110.0);
    std::uniform_int_distribution<int> pick(0, 9);
    d.width = kCanvas;
    d.height = kCanvas;
    d.items.reserve(kItems);
    for (int i = 0; i < kItems; ++i) {
        const double x = pos(rng);
        const double y = pos(rng);
        const int kind = pick(rng);
        if (kind < 6) {
            auto item = std::dynamic_pointer_cast<CCRectItemBase>(CCItemFactory::CreateItemForLoad(types[kind]));
            item->SetFrame(QRectF(x, y, size(rng), size(rng)));
            item->fillOn = true;
            item->fill = CCColorSpec::SolidColor(0xC0000000u | (rng() & 0xFFFFFFu));
            item->lineOn = true;
            item->lineWidth = 2.0f;
            d.items.push_back(item);
        } else if (kind < 9) {
            auto line = std::make_shared<CCLineItem>();
            line->width = 2.0f;
            line->color = 0xFF000000u | (rng() & 0xFFFFFFu);
            line->endArrow = true;
            line->startArrow = kind == 8;
            line->arrowKind = kind % 3;
            line->arrowWidth = 4.0f;
            line->arrowLength = 7.0f;
            line->AppendPoint(QPointF(x, y), nullptr);
            line->AppendPoint(QPointF(x + size(rng), y + size(rng)), std::make_shared<CCLinearLineElement>());
            d.items.push_back(line);
        } else {
            auto text = std::make_shared<CCTextItem>();
            text->InitForTool(0, CProfile());
            text->InsertText(QStringLiteral("図形 %1\nText").arg(i), false);
            text->editing = false;
            text->anchor = {static_cast<float>(x), static_cast<float>(y)};
            d.items.push_back(text);
        }
    }
}

// One window for every benchmark: building the drawing takes longer than
// all of them.
struct CWindow
{
    CPlexaDoc doc;
    std::unique_ptr<CPlexaView> view;

    CWindow()
    {
        Populate(*doc.GetData());
        view = std::make_unique<CPlexaView>(doc, std::make_shared<CCheckerBackground>(), 100.0);
        // The view's bars take some room: size it so the canvas window's
        // client area is 1600 x 1000.
        view->resize(1600, 1000);
        view->show();
        QApplication::processEvents();
        const QSize client = Canvas().viewport()->size();
        view->resize(view->size() + (QSize(1600, 1000) - client));
        QApplication::processEvents();
        doc.UpdateAllViews(0);
    }
    CPlexaCtrl& Canvas() { return view->Canvas(); }
    QRect Client() { return Canvas().viewport()->rect(); }
    // Items, selection and view as at the start.
    void Reset()
    {
        doc.GetData()->selection.clear();
        doc.GetData()->SetFlagsFromSelection();
        Canvas().SetZoomAndScroll(100.0, QPoint(0, 0));
        doc.UpdateAllViews(0);
    }
};

// Made on first use, closed by main while the application still exists.
std::unique_ptr<CWindow> g_window;

CWindow& Window()
{
    if (!g_window)
        g_window = std::make_unique<CWindow>();
    return *g_window;
}

void Report(benchmark::State& state)
{
    state.counters["layers_MB"] = double(Window().Canvas().LayerMemoryBytes()) / (1024.0 * 1024.0);
    state.counters["client_w"] = Window().Client().width();
    state.counters["client_h"] = Window().Client().height();
}

void BM_FullRepaint(benchmark::State& state)
{
    CWindow& w = Window();
    w.Reset();
    for (auto _ : state)
        w.Canvas().RepaintWindowRect(w.Client(), true, true);
    Report(state);
}
BENCHMARK(BM_FullRepaint)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_DragFrameOfTopmostItem(benchmark::State& state)
{
    CWindow& w = Window();
    w.Reset();
    CCData& d = *w.doc.GetData();
    // The topmost item inside the window, selected.
    int top = kItems - 1;
    while (top > 0 && !QRectF(0, 0, 1500, 900).contains(d.items[size_t(top)]->GetBounds()))
        --top;
    // Put it on top so that every other item lies below it.
    std::swap(d.items[size_t(top)], d.items.back());
    d.selection = {kItems - 1};
    d.SetFlagsFromSelection();
    w.doc.UpdateAllViews(1);
    w.Canvas().RepaintWindowRect(w.Client(), false, true);   // the cache is filled once
    const std::shared_ptr<CCItem>& item = d.items.back();
    CCHandleContext ctx;
    int step = 0;
    for (auto _ : state) {
        const double dx = (step++ % 2) ? -3.0 : 3.0;
        const QRectF before = item->GetRedrawRect(ctx, nullptr);
        item->MoveBy(dx, 2.0 * dx / 3.0);
        w.Canvas().RepaintCanvasRect(before.united(item->GetRedrawRect(ctx, nullptr)));
    }
    Report(state);
}
BENCHMARK(BM_DragFrameOfTopmostItem)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void SendMouse(CPlexaCtrl& canvas, QEvent::Type type, const QPointF& at, Qt::MouseButton button,
               Qt::MouseButtons buttons)
{
    QMouseEvent event(type, at, canvas.viewport()->mapToGlobal(at), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(canvas.viewport(), &event);
}

// Presses on the topmost item (selected) and measures one move step of
// dragging it; the release and an undo end the drag.
void DragTopmostItem(benchmark::State& state, CWindow& w)
{
    CPlexaCtrl& canvas = w.Canvas();
    const QPointF press = canvas.CanvasToWindow(w.doc.GetData()->items.back()->GetBounds().center());
    SendMouse(canvas, QEvent::MouseButtonPress, press, Qt::LeftButton, Qt::LeftButton);
    // The first step opens the undo step and builds the move bookkeeping.
    SendMouse(canvas, QEvent::MouseMove, press + QPointF(5, 4), Qt::NoButton, Qt::LeftButton);
    if (!canvas.Gesture().Started())
        state.SkipWithError("the press did not start a drag of the shape");
    int step = 0;
    for (auto _ : state) {
        const QPointF offset = (step++ % 2) ? QPointF(5, 4) : QPointF(8, 6);
        SendMouse(canvas, QEvent::MouseMove, press + offset, Qt::NoButton, Qt::LeftButton);
    }
    SendMouse(canvas, QEvent::MouseButtonRelease, press + QPointF(5, 4), Qt::LeftButton, Qt::NoButton);
    w.doc.OnEditUndo();
}

void BM_MouseDragStepOfOneShape(benchmark::State& state)
{
    CWindow& w = Window();
    w.Reset();
    CCData& d = *w.doc.GetData();
    // A filled shape inside the window, moved to the top of the z-order and
    // selected: the press hits it and every step moves it.
    int top = kItems - 1;
    while (top > 0
           && !(dynamic_cast<CCRectItemBase*>(d.items[size_t(top)].get())
                && QRectF(100, 100, 1300, 700).contains(d.items[size_t(top)]->GetBounds())))
        --top;
    std::swap(d.items[size_t(top)], d.items.back());
    d.selection = {kItems - 1};
    d.SetFlagsFromSelection();
    w.doc.UpdateAllViews(1);
    DragTopmostItem(state, w);
    Report(state);
}
BENCHMARK(BM_MouseDragStepOfOneShape)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The same step with 100 lines glued to the dragged shape (in place of 100
// other items, so the drawing keeps 10,000): every step carries their ends
// along in the same edit and repaints them.
void BM_MouseDragStepWithGluedLines(benchmark::State& state)
{
    CWindow& w = Window();
    w.Reset();
    CCData& d = *w.doc.GetData();
    const std::vector<std::shared_ptr<CCItem>> saved = d.items;
    int top = kItems - 1;
    while (top > 0
           && !(dynamic_cast<CCRectItemBase*>(d.items[size_t(top)].get())
                && QRectF(300, 250, 900, 500).contains(d.items[size_t(top)]->GetBounds())))
        --top;
    std::swap(d.items[size_t(top)], d.items.back());
    const std::shared_ptr<CCItem> shape = d.items.back();
    std::mt19937 rng(35);
    std::uniform_real_distribution<double> angle(0.0, 6.283185307179586);
    std::uniform_real_distribution<double> reach(120.0, 400.0);
    std::uniform_int_distribution<size_t> slot(0, size_t(kItems) - 2);
    const QPointF centre = shape->GetBounds().center();
    for (int i = 0; i < 100; ++i) {
        auto line = std::make_shared<CCLineItem>();
        line->width = 2.0f;
        line->endArrow = true;
        const double a = angle(rng), r = reach(rng);
        line->AppendPoint(centre + QPointF(r * std::cos(a), r * std::sin(a)), nullptr);
        line->AppendPoint(centre, std::make_shared<CCLinearLineElement>());
        line->SetGlue(true, CCGlue{shape->ItemId(), i % 9});
        d.items[slot(rng)] = line;
    }
    CCGlueLinks::FollowAll(d, nullptr);
    d.selection = {kItems - 1};
    d.SetFlagsFromSelection();
    w.doc.UpdateAllViews(0);
    w.Canvas().RepaintWindowRect(w.Client(), false, true);
    DragTopmostItem(state, w);
    d.items = saved;
    d.selection.clear();
    d.SetFlagsFromSelection();
    w.doc.UpdateAllViews(0);
    state.counters["goal_ms"] = 8.0;
    Report(state);
}
BENCHMARK(BM_MouseDragStepWithGluedLines)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_HitTestAtPoint(benchmark::State& state)
{
    CWindow& w = Window();
    w.Reset();
    // Points spread over the window, on items and between them; nothing is
    // selected, so every test asks the items from the top down.
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> x(0, w.Client().width() - 1);
    std::uniform_int_distribution<int> y(0, w.Client().height() - 1);
    std::vector<QPoint> points;
    for (int i = 0; i < 64; ++i)
        points.emplace_back(x(rng), y(rng));
    size_t next = 0;
    int hits = 0;
    for (auto _ : state) {
        const CCanvasHitRecord hit = w.Canvas().HitTestAt(points[next++ % points.size()], false);
        hits += hit.index >= 0;
    }
    state.counters["hit_share"] = double(hits) / double(std::max<int64_t>(state.iterations(), 1));
}
BENCHMARK(BM_HitTestAtPoint)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The slowest case: a point on the canvas that no item covers, so every one
// of the 10,000 items is asked.
void BM_HitTestAtPointOffItems(benchmark::State& state)
{
    CWindow& w = Window();
    w.Reset();
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> x(0, w.Client().width() - 1);
    std::uniform_int_distribution<int> y(0, w.Client().height() - 1);
    std::vector<QPoint> points;
    for (int tries = 0; tries < 20000 && points.size() < 16; ++tries) {
        const QPoint p(x(rng), y(rng));
        const QPointF c = w.Canvas().WindowToCanvas(p);
        if (c.x() >= 0 && c.y() >= 0 && w.Canvas().HitTestAt(p, false).index == CCanvasHitRecord::kNothing)
            points.push_back(p);
    }
    if (points.empty()) {
        state.SkipWithError("no point of the canvas lies off every item");
        return;
    }
    size_t next = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(w.Canvas().HitTestAt(points[next++ % points.size()], false));
}
BENCHMARK(BM_HitTestAtPointOffItems)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void WheelAt(CPlexaCtrl& canvas, int delta, Qt::KeyboardModifiers modifiers)
{
    const QPointF at(800, 500);
    QWheelEvent event(at, canvas.viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(canvas.viewport(), &event);
}

void BM_CtrlWheelZoomStep(benchmark::State& state)
{
    CWindow& w = Window();
    w.Reset();
    int step = 0;
    for (auto _ : state) {
        // 100 → 110 → 100 …: every step is a real zoom change.
        WheelAt(w.Canvas(), (step++ % 2) ? -120 : 120, Qt::ControlModifier);
    }
    Report(state);
}
BENCHMARK(BM_CtrlWheelZoomStep)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Whether a one-way scroll has reached the bottom (and must start again).
bool AtBottom(CWindow& w)
{
    return w.Canvas().ScrollPos().y() >= w.Canvas().Transform().scrollMax.y();
}

void BM_WheelScrollStep(benchmark::State& state)
{
    CWindow& w = Window();
    w.Reset();
    int step = 0;
    for (auto _ : state) {
        // Down and back up by three lines (24 px) each step.
        WheelAt(w.Canvas(), (step++ % 2) ? 120 : -120, Qt::NoModifier);
    }
    Report(state);
}
BENCHMARK(BM_WheelScrollStep)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Scrolling down all the way, one notch after another with no idle time in
// between: once the rows drawn ahead are used up, every step draws the band
// it uncovers (the worst case, a wheel spun faster than the window idles).
void BM_WheelScrollStepOneWay(benchmark::State& state)
{
    CWindow& w = Window();
    w.Reset();
    for (auto _ : state) {
        if (AtBottom(w)) {
            state.PauseTiming();
            w.Reset();
            state.ResumeTiming();
        }
        WheelAt(w.Canvas(), -120, Qt::NoModifier);
    }
    Report(state);
}
BENCHMARK(BM_WheelScrollStepOneWay)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The same with the window idle between notches (not timed), as when the
// wheel turns at a hand's pace: the rows drawn ahead while idle make each
// step a shift. The idle drawing is timed on its own in BM_DrawAheadWhileIdle.
void BM_WheelScrollStepAfterIdle(benchmark::State& state)
{
    CWindow& w = Window();
    w.Reset();
    for (auto _ : state) {
        state.PauseTiming();
        if (AtBottom(w))
            w.Reset();
        QApplication::processEvents();
        state.ResumeTiming();
        WheelAt(w.Canvas(), -120, Qt::NoModifier);
    }
    Report(state);
}
BENCHMARK(BM_WheelScrollStepAfterIdle)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// What the window draws while idle after one notch down: the band of rows
// that the step moved into view from those drawn ahead.
void BM_DrawAheadWhileIdle(benchmark::State& state)
{
    CWindow& w = Window();
    w.Reset();
    for (auto _ : state) {
        state.PauseTiming();
        if (AtBottom(w))
            w.Reset();
        QApplication::processEvents();
        WheelAt(w.Canvas(), -120, Qt::NoModifier);
        state.ResumeTiming();
        QApplication::processEvents();
    }
    Report(state);
}
BENCHMARK(BM_DrawAheadWhileIdle)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    CTextFonts::InstallSubstitutions();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_window.reset();
    return 0;
}
