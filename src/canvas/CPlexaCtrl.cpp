#include "CPlexaCtrl.h"

#include "items/CCItemLabel.h"

#include "canvas/CCanvasViewLink.h"
#include "canvas/CGridLattice.h"
#include "colour/CCheckerBackground.h"
#include "document/CPlexaDoc.h"
#include "document/CUndoBuffer.h"
#include "items/CDrawResources.h"
#include "items/CGridSettings.h"
#include "items/CIPUP.h"
#include "model/CCData.h"
#include "output/CCanvasRenderer.h"
#include "platform/CWindowNotice.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QInputMethod>
#include <QPaintEvent>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace {

const QString kMeasureText = QStringLiteral("ドラッグ中");

// Strict overlap on both axes; rectangles with NaN edges overlap nothing.
bool Overlaps(const QRectF& a, const QRectF& b)
{
    return a.left() < b.right() && b.left() < a.right() && a.top() < b.bottom() && b.top() < a.bottom();
}

QRectF Normalised(const QRectF& r)
{
    return r.normalized();
}

int PositiveMod(int value, int modulus)
{
    const int m = value % modulus;
    return m < 0 ? m + modulus : m;
}

} // namespace

CPlexaCtrl::CPlexaCtrl(CPlexaDoc& doc, std::shared_ptr<CCheckerBackground> background, QWidget* parent)
    : QAbstractScrollArea(parent), m_doc(doc), m_background(std::move(background)),
      m_measuringSurface(16, 16, QImage::Format_ARGB32_Premultiplied)
{
    setObjectName(QStringLiteral("CPlexaCtrl"));
    if (!m_background)
        m_background = std::make_shared<CCheckerBackground>();
    m_measuring.begin(&m_measuringSurface);
    m_measuring.setRenderHint(QPainter::Antialiasing);
    m_measuring.setRenderHint(QPainter::TextAntialiasing);

    // The frame is composed in full by the layers: Qt need not clear it.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAttribute(Qt::WA_NoSystemBackground);
    viewport()->setMouseTracking(true);
    viewport()->setAcceptDrops(true);
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    for (const auto axis : {Qt::Horizontal, Qt::Vertical}) {
        QScrollBar* bar = axis == Qt::Horizontal ? horizontalScrollBar() : verticalScrollBar();
        connect(bar, &QAbstractSlider::actionTriggered, this, [this, axis](int action) { OnScrollAction(axis, action); });
        connect(bar, &QAbstractSlider::valueChanged, this, [this, axis](int value) { OnScrollValue(axis, value); });
    }

    const QScreen* screen = QGuiApplication::screenAt(mapToGlobal(QPoint(0, 0)));
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const int screenWidth = screen ? screen->geometry().width() : 1024;
    m_layers.SetRatio(screen ? screen->devicePixelRatio() : 1.0);
    m_layers.Ensure(CCanvasLayers::SideFor(screenWidth, 0), false);
    RebuildCheckerBrush();
    setAttribute(Qt::WA_InputMethodEnabled, false);

    const CDrawResources& resources = CDrawResources::Get();
    const QRectF measured = QFontMetricsF(resources.statusFont).boundingRect(QRectF(), Qt::AlignLeft | Qt::AlignTop, kMeasureText);
    m_statusHeight = static_cast<float>(measured.top() + measured.height());

    m_caretTimer = MakeTimer(kCaretTimerId, kCaretIntervalMs);
    connect(m_caretTimer, &QTimer::timeout, this, &CPlexaCtrl::OnCaretTimer);
    m_quickDrawTimer = MakeTimer(kQuickDrawTimerId, kQuickDrawIntervalMs);
    m_quickDrawTimer->setSingleShot(true);
    connect(m_quickDrawTimer, &QTimer::timeout, this, &CPlexaCtrl::OnQuickDrawTimer);
    m_drawAheadTimer = new QTimer(this);
    m_drawAheadTimer->setObjectName(QStringLiteral("drawAheadTimer"));
    m_drawAheadTimer->setSingleShot(true);
    connect(m_drawAheadTimer, &QTimer::timeout, this, &CPlexaCtrl::DrawAhead);
    // Every change, undo and selection change may move the text caret.
    connect(&m_doc, &CPlexaDoc::documentUpdated, this, [this] { SyncCaret(); });
    // A line tool put down takes its connection points along.
    connect(&m_doc, &CPlexaDoc::toolChanged, this, [this] {
        if (!m_editor.Gesture().IsActive()) {
            ShowConnectionPoints(std::nullopt);
            FlushRepaint(false);
        }
    });
}

CPlexaCtrl::~CPlexaCtrl()
{
    m_measuring.end();
}

QTimer* CPlexaCtrl::MakeTimer(int id, int intervalMs)
{
    auto* timer = new QTimer(this);
    timer->setObjectName(QStringLiteral("timer%1").arg(id));
    timer->setInterval(intervalMs);
    return timer;
}

QRectF CPlexaCtrl::ShownCanvasRect() const
{
    if (const auto* resize = Gesture().As<CCanvasResizeGesture>()) {
        if (const std::optional<QRectF> proposed = resize->ProposedRect())
            return *proposed;
    }
    return Data()->GetCanvasRect();
}

const CCData* CPlexaCtrl::Data() const
{
    return m_doc.GetUndoBuffer() ? m_doc.GetData().get() : nullptr;
}

// ---- view transform ---------------------------------------------------------------

void CPlexaCtrl::UpdateScrollBars()
{
    const CCData* data = Data();
    m_view.UpdateScrollRange(data ? QSize(data->width, data->height) : QSize(100, 100));
    SetBars();
}

void CPlexaCtrl::SetBars()
{
    m_settingBars = true;
    const auto set = [](QScrollBar* bar, int max, int page, int step, int pos) {
        bar->setRange(0, max);
        bar->setPageStep(std::max(page, 1));
        bar->setSingleStep(step);
        bar->setValue(std::clamp(pos, 0, max));
    };
    set(horizontalScrollBar(), m_view.scrollMax.x(), m_view.clientSize.width(), m_view.lineStep.x(), m_view.scrollPos.x());
    set(verticalScrollBar(), m_view.scrollMax.y(), m_view.clientSize.height(), m_view.lineStep.y(), m_view.scrollPos.y());
    m_settingBars = false;
}

void CPlexaCtrl::SetZoomAt(double zoom, const QPointF& p)
{
    const double z = CCanvasViewTransform::LimitZoom(zoom);
    const QPoint scroll = m_view.ScrollForZoomAt(z, p);
    SetZoomAndScroll(z, scroll);
}

void CPlexaCtrl::SetZoomAndScroll(double zoom, const QPoint& scroll)
{
    ApplyZoomAndScroll(zoom, scroll, false);
}

void CPlexaCtrl::ApplyZoomAndScroll(double zoom, const QPoint& scroll, bool mayOverscroll)
{
    m_view.zoom = CCanvasViewTransform::LimitZoom(zoom);
    if (!m_fastDraw) {
        m_fastDraw = true;
        m_fastDrawDegraded = false;
    }
    m_quickDrawTimer->start();
    m_view.scrollPos = scroll;
    const CCData* data = Data();
    m_view.UpdateScrollRange(data ? QSize(data->width, data->height) : QSize(100, 100));
    if (mayOverscroll) {
        const QPoint& over = m_view.overscroll;
        m_view.scrollPos = QPoint(std::clamp(scroll.x(), -over.x(), m_view.scrollMax.x() + over.x()),
                                  std::clamp(scroll.y(), -over.y(), m_view.scrollMax.y() + over.y()));
    }
    SetBars();
    SyncCaret();   // the caret is kept in zoomed pixels
    InvalidateAll();
    viewport()->repaint();
}

void CPlexaCtrl::OnQuickDrawTimer()
{
    m_fastDraw = false;
    if (m_fastDrawDegraded)
        InvalidateAll();
    m_fastDrawDegraded = false;
}

void CPlexaCtrl::OnScrollAction(Qt::Orientation axis, int action)
{
    using Code = CCanvasViewTransform::ScrollCode;
    QScrollBar* bar = axis == Qt::Horizontal ? horizontalScrollBar() : verticalScrollBar();
    Code code;
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub: code = Code::LineUp; break;
    case QAbstractSlider::SliderSingleStepAdd: code = Code::LineDown; break;
    case QAbstractSlider::SliderPageStepSub: code = Code::PageUp; break;
    case QAbstractSlider::SliderPageStepAdd: code = Code::PageDown; break;
    case QAbstractSlider::SliderToMinimum: code = Code::Top; break;
    case QAbstractSlider::SliderToMaximum: code = Code::Bottom; break;
    case QAbstractSlider::SliderMove:
        ScrollAxis(axis, m_view.ScrollRequest(axis, Code::ThumbTrack, bar->sliderPosition()), false);
        return;
    default: return;
    }
    const int pos = m_view.ScrollRequest(axis, code);
    ScrollAxis(axis, pos, false);
    // The bar applies its own step after this signal: make it land where the
    // view did (inside its range).
    bar->setSliderPosition(std::clamp(pos, bar->minimum(), bar->maximum()));
}

void CPlexaCtrl::OnScrollValue(Qt::Orientation axis, int value)
{
    if (m_settingBars)
        return;
    const int current = axis == Qt::Horizontal ? m_view.scrollPos.x() : m_view.scrollPos.y();
    const int max = axis == Qt::Horizontal ? m_view.scrollMax.x() : m_view.scrollMax.y();
    // The bar reporting the position the view already shows (an overscroll
    // the bar cannot show reads as its end).
    if (value == std::clamp(current, 0, max))
        return;
    ScrollAxis(axis, value, false);
}

void CPlexaCtrl::ScrollAxis(Qt::Orientation axis, int pos, bool setBar)
{
    QPoint target = m_view.scrollPos;
    if (axis == Qt::Horizontal)
        target.setX(pos);
    else
        target.setY(pos);
    ScrollTo(target);
    if (setBar)
        SetBars();
}

void CPlexaCtrl::ScrollTo(const QPoint& pos)
{
    const QPoint old = m_view.scrollPos;
    if (pos == old)
        return;
    m_view.scrollPos = pos;
    ScrollLayers(old.x() - pos.x(), old.y() - pos.y());
}

void CPlexaCtrl::ScrollLayers(int dx, int dy)
{
    const QRect client = ClientRect();
    // A shift by part of a device pixel (a fractional screen ratio) cannot
    // move pixels: the frame is drawn afresh.
    if (std::abs(dx) >= client.width() || std::abs(dy) >= client.height() || !m_layers.ShiftsWhole(dx, dy)) {
        InvalidateAll();
        viewport()->repaint();
        return;
    }
    const QRect area = ItemsArea();
    const double ratio = m_layers.Ratio();
    const int ddx = static_cast<int>(std::lround(dx * ratio));
    const int ddy = static_cast<int>(std::lround(dy * ratio));
    CCanvasLayers::Shift(m_layers.compose, m_layers.ToDevice(client), ddx, ddy);
    // The rows drawn ahead move into the client area with the rest.
    CCanvasLayers::Shift(m_layers.items, m_layers.ToDevice(area), ddx, ddy);
    m_itemsCurrent = m_itemsCurrent.translated(dx, dy) & area;
    // The cache holds the client area only; it is drawn again when a drag
    // next needs it.
    m_cacheValid = false;
    // What moved in, and the status strip, which stays at its edge.
    QRegion stale(client);
    stale -= client.translated(dx, dy);
    if (!m_statusText.isEmpty()) {
        stale += StatusStripRect();
        stale += StatusStripRect().translated(dx, dy);
    }
    stale &= client;
    // The bands are composed from the items layer, which draws items there
    // only where they were not drawn ahead; the rest of the frame is
    // composed already and the window system moves what it shows of it.
    for (const QRect& r : stale)
        PaintCanvas(r, false, false);
    m_composed = client;
    viewport()->scroll(dx, dy);
    viewport()->repaint(stale);
    // Draw what the next steps uncover while the window is idle.
    m_drawAheadTimer->start(0);
}

// ---- painting ---------------------------------------------------------------------

void CPlexaCtrl::InvalidateAll()
{
    m_composed = QRegion();
    m_itemsCurrent = QRegion();
    viewport()->update();
}

void CPlexaCtrl::RebuildCheckerBrush()
{
    // The tile is made in device pixels and laid in device space, so that
    // the cells stay sharp at any screen ratio.
    const int cell = std::max(1, static_cast<int>(std::lround(kCheckerCell * m_layers.Ratio())));
    m_checkerBrush = QBrush(CCheckerBackground::MakeTile(m_background->Current(), cell));
}

bool CPlexaCtrl::SyncDeviceRatio()
{
    const double ratio = viewport()->devicePixelRatioF();
    if (ratio == m_layers.Ratio() || !m_layers.SetRatio(ratio))
        return false;
    // Nothing the layers held is there any more.
    m_cacheValid = false;
    m_composed = QRegion();
    m_itemsCurrent = QRegion();
    RebuildCheckerBrush();
    return true;
}

int CPlexaCtrl::TakeItemsDrawnCount()
{
    return std::exchange(m_itemsDrawn, 0);
}

void CPlexaCtrl::RenderItems(QImage& layer, const QRect& clip, int first, int end)
{
    const CCData* data = Data();
    if (!data)
        return;
    // The clip covers whole device pixels: neighbouring repaints then never
    // share a pixel that only one of them draws.
    const QRect device = m_layers.ToDevice(clip);
    const QRectF windowClip = m_layers.ToWindow(device);
    QPainter g(&layer);
    g.translate(CCanvasLayers::Origin());
    g.setClipRect(windowClip);
    g.setRenderHint(QPainter::Antialiasing);
    g.setRenderHint(QPainter::SmoothPixmapTransform);
    g.setRenderHint(QPainter::TextAntialiasing);
    if (first < 0) {
        // The checker stays fixed to the drawing while it scrolls; it is
        // laid in device pixels.
        const double ratio = m_layers.Ratio();
        const int period = 2 * kCheckerCell;
        QBrush checker = m_checkerBrush;
        checker.setTransform(QTransform::fromTranslate(
            std::round(-PositiveMod(m_view.scrollPos.x(), period) * ratio),
            std::round((-PositiveMod(m_view.scrollPos.y(), period) + CCanvasLayers::Origin().y()) * ratio)));
        g.save();
        g.setWorldTransform(QTransform::fromScale(1.0 / ratio, 1.0 / ratio));
        g.setCompositionMode(QPainter::CompositionMode_Source);
        g.fillRect(device, checker);
        g.restore();
    }

    // Items never paint outside the canvas (the one a border drag proposes).
    const QRectF canvasRect = ShownCanvasRect();
    const QRect canvasWindow = m_view.CanvasRectToWindow(canvasRect) & clip;
    if (canvasWindow.isEmpty())
        return;
    g.setClipRect(QRectF(canvasWindow) & windowClip);
    const double s = m_view.Scale();
    g.translate(m_view.PainterOffset());
    g.scale(s, s);
    if (first < 0 && !data->IsBackgroundTransparent())
        g.fillRect(canvasRect, data->background.CreateBrush(canvasRect, 0.0f));
    if (first < 0 && CGridSettings::Application().latticeShown)
        CGridLattice::Paint(g, CGridSettings::Application().CurrentPreset(),
                            Normalised(m_view.WindowRectToCanvas(canvasWindow)) & canvasRect, s);

    const int count = static_cast<int>(data->items.size());
    std::vector<bool> selected(size_t(count), false);
    for (int index : data->selection) {
        if (index >= 0 && index < count)
            selected[size_t(index)] = true;
    }
    const QRectF visible = Normalised(m_view.WindowRectToCanvas(canvasWindow.adjusted(-1, -1, 1, 1)));
    CCDrawContext ctx;
    // Device pixels per canvas unit, as the export gives it: pictures pick
    // the detail the screen's resolution shows.
    ctx.zoom = m_view.zoom * m_layers.Ratio();
    ctx.measuring = &m_measuring;
    ctx.multipleSelected = data->selection.size() > 1;
    ctx.fastDraw = m_fastDraw;
    ctx.fastDrawDegraded = &m_fastDrawDegraded;
    ctx.renderCache = &m_doc.GetUndoBuffer()->GetRenderCache();
    CCHandleContext view;
    view.zoom = m_view.zoom;
    view.multipleSelected = ctx.multipleSelected;
    const int last = std::min(count, end);
    for (int i = std::max(first, 0); i < last; ++i) {
        const std::shared_ptr<CCItem>& item = data->items[size_t(i)];
        view.selected = selected[size_t(i)];
        ctx.dragHit = DragHitFor(i);
        if (!Overlaps(item->GetRedrawRect(view, ctx.dragHit).united(item->LabelBounds()), visible))
            continue;
        ctx.selected = view.selected;
        ctx.selectedWhilePlacing = view.selected && Gesture().As<CPlacementGesture>();
        item->Draw(g, ctx);
        item->DrawLabel(g, ctx);
        ++m_itemsDrawn;
    }
}

void CPlexaCtrl::PaintCanvas(const QRect& clipIn, bool invalidateCache, bool redrawItems)
{
    const QRect client = ClientRect();
    const QRect clip = clipIn & client;
    if (clip.isEmpty() || !Data())
        return;
    if (invalidateCache)
        m_cacheValid = false;
    if (redrawItems) {
        // The items may have changed beyond the client area as well: the rows
        // drawn ahead are drawn again once the edits pause.
        m_itemsCurrent &= client;
        m_drawAheadTimer->start(kDrawAheadDelayMs);
        if (m_cacheActive && !m_cacheValid) {
            RenderItems(m_layers.cache, client, -1, m_cacheSplit);
            m_cacheValid = true;
        }
        DrawItemsLayer(clip);
    } else if (!(QRegion(clip) - m_itemsCurrent).isEmpty()) {
        // Not drawn yet (before the first paint, or a scroll beyond the rows
        // drawn ahead) but unchanged: the cache is used only if it holds the
        // client area as it is now.
        DrawItemsLayer(clip);
    }
    CCanvasLayers::CopyRect(m_layers.items, m_layers.compose, m_layers.ToDevice(clip));
    DrawOverlays(clip);
}

void CPlexaCtrl::DrawItemsLayer(const QRect& clip)
{
    if (m_cacheActive && m_cacheValid) {
        CCanvasLayers::CopyRect(m_layers.cache, m_layers.items, m_layers.ToDevice(clip));
        RenderItems(m_layers.items, clip, m_cacheSplit, INT_MAX);
    } else {
        RenderItems(m_layers.items, clip, -1, INT_MAX);
    }
    m_itemsCurrent += clip;
}

void CPlexaCtrl::DrawAhead()
{
    if (!Data() || !isVisible())
        return;
    // Quick drawing lasts only until timer 1001; rows drawn now would soon
    // be drawn again.
    if (m_fastDraw) {
        m_drawAheadTimer->start(kDrawAheadDelayMs);
        return;
    }
    const QRegion missing = QRegion(ItemsArea()) - QRegion(ClientRect()) - m_itemsCurrent;
    for (const QRect& r : missing) {
        RenderItems(m_layers.items, r, -1, INT_MAX);
        m_itemsCurrent += r;
    }
}

void CPlexaCtrl::DrawOverlays(const QRect& clip)
{
    const CCData& data = *Data();
    const CDrawResources& resources = CDrawResources::Get();
    QPainter g(&m_layers.compose);
    g.translate(CCanvasLayers::Origin());
    g.setClipRect(m_layers.ToWindow(m_layers.ToDevice(clip)));
    g.setRenderHint(QPainter::Antialiasing);
    g.translate(m_view.PainterOffset());

    const bool suppress = !m_pointerOverApp && QGuiApplication::mouseButtons() == Qt::NoButton;
    CCHandleContext view;
    view.zoom = m_view.zoom;
    view.multipleSelected = data.selection.size() > 1;
    const int count = static_cast<int>(data.items.size());
    for (int index : data.selection) {
        if (index >= 0 && index < count) {
            const std::shared_ptr<CCItem>& item = data.items[size_t(index)];
            item->DrawHandles(g, view, DragHitFor(index));
            // A label with a caret shows its text's frame and selection as
            // a text box does.
            if (item->IsEditingLabel() && !view.multipleSelected)
                item->Label()->Body()->DrawHandles(g, view, nullptr);
        }
    }
    if (m_textDropTarget.accepted && m_textDropTarget.index < count)
        data.items[size_t(m_textDropTarget.index)]->DrawDropCaret(g, view, m_textDropTarget.answer);
    m_connectionMarks.Paint(g, data, m_view.zoom);
    const QRectF shownCanvas = ShownCanvasRect();
    CCanvasRenderer(data).DrawCanvasFrame(g, m_view.zoom, suppress, &shownCanvas);

    if (const CRubberBandGesture* band = Gesture().As<CRubberBandGesture>(); band && band->Active()) {
        const double s = m_view.Scale();
        const QRectF& r = band->Rect();
        g.fillRect(QRectF(r.x() * s, r.y() * s, r.width() * s, r.height() * s), resources.rubberBandBrush);
    }

    if (m_caretQuad && m_focused && !m_composing) {
        g.setPen(Qt::NoPen);
        g.setBrush(m_caretPhase ? resources.caretOnBrush : resources.caretOffBrush);
        g.drawPolygon(m_caretQuad->data(), 4);
    }
    if (m_composing)
        DrawPreedit(g);

    if (!m_statusText.isEmpty()) {
        g.resetTransform();
        g.translate(CCanvasLayers::Origin());
        g.setRenderHint(QPainter::TextAntialiasing);
        const double top = m_statusAtTop ? 0.0 : m_view.clientSize.height() - m_statusHeight;
        const QRectF strip(0.0, top, m_view.clientSize.width(), m_statusHeight);
        g.fillRect(strip, resources.statusStripBrush);
        g.setFont(resources.statusFont);
        g.setPen(QPen(resources.statusTextBrush, 1.0));
        g.drawText(strip, Qt::AlignLeft | Qt::AlignTop, m_statusText);
    }
    m_lastStatusText = m_statusText;
    m_lastStatusAtTop = m_statusAtTop;
}

void CPlexaCtrl::RepaintWindowRect(const QRect& rect, bool invalidateCache, bool redrawItems)
{
    if (SyncDeviceRatio()) {
        // The window moved to a screen of another ratio: all of it is drawn
        // at the new one.
        viewport()->update();
        return;
    }
    const QRect clip = rect & ClientRect();
    if (clip.isEmpty() || !Data())
        return;
    PaintCanvas(clip, invalidateCache, redrawItems);
    m_composed += clip;
    viewport()->repaint(clip);
}

void CPlexaCtrl::RepaintCanvasRect(const QRectF& canvasRect)
{
    RepaintWindowRect(m_view.CanvasRectToWindow(canvasRect), false, true);
}

void CPlexaCtrl::paintEvent(QPaintEvent* event)
{
    QPainter screen(viewport());
    if (!Data()) {
        screen.fillRect(event->rect(), palette().window());
        return;
    }
    SyncDeviceRatio();
    // What the window asks for that was not composed beforehand is drawn
    // afresh, cache included.
    // A few separate bands (a scroll's band and the status strip) are drawn
    // each on its own; many pieces as their bounding rectangle.
    const QRegion missing = event->region() - m_composed;
    if (missing.rectCount() <= 4) {
        bool first = true;
        for (const QRect& r : missing) {
            PaintCanvas(r, first, true);
            first = false;
        }
    } else {
        PaintCanvas(missing.boundingRect(), true, true);
    }
    m_composed -= event->region();
    // The composed layer is opaque where it is shown: a copy, not a blend.
    // Device pixels go to device pixels: the layer carries the window's ratio.
    screen.setCompositionMode(QPainter::CompositionMode_Source);
    for (const QRect& r : event->region()) {
        const QRect device = m_layers.ToDevice(r);
        screen.drawImage(m_layers.ToWindow(device).topLeft(), m_layers.compose, device);
    }
}

void CPlexaCtrl::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    m_view.clientSize = viewport()->size();
    m_layers.Ensure(CCanvasLayers::SideFor(m_view.clientSize.width(), m_view.clientSize.height()), m_cacheValid);
    UpdateScrollBars();
    // The cache holds the items below the selection as they lay in the old
    // client area; after a resize (or a scroll position the resize clamped)
    // it is rebuilt with the next paint.
    m_cacheValid = false;
    InvalidateAll();
}

void CPlexaCtrl::scrollContentsBy(int, int)
{
    // Scrolling is the view's own (OnScrollAction, OnScrollValue).
}

void CPlexaCtrl::wheelEvent(QWheelEvent* event)
{
    const int delta = event->angleDelta().y();
    event->accept();
    if (delta == 0)
        return;   // the wheel never scrolls sideways
    if (event->modifiers().testFlag(Qt::ControlModifier)) {
        const double zoom = CCanvasViewTransform::WheelZoom(m_view.zoom, delta);
        if (zoom != m_view.zoom) {
            SetZoomAt(zoom, event->position());
            if (m_link)
                m_link->CanvasZoomChanged(m_view.zoom);
        }
        return;
    }
    const int target = m_view.WheelScrollTarget(delta);
    if (target != m_view.scrollPos.y())
        ScrollAxis(Qt::Vertical, target, true);
}

// ---- selection, hit test, status ------------------------------------------------

void CPlexaCtrl::SelectionChanged()
{
    const CCData* data = Data();
    if (!data)
        return;
    const int count = static_cast<int>(data->items.size());
    int lowest = INT_MAX;
    for (int index : data->selection) {
        if (index >= 0 && index < count)
            lowest = std::min(lowest, index);
    }
    const bool any = lowest != INT_MAX;
    m_cacheSplit = any ? lowest : 0;
    m_cacheActive = any && lowest >= 1;
    m_cacheValid = false;
    m_doc.SetChangeKind(0);

    float common = 0.0f;
    bool first = true;
    bool shared = any;
    for (const std::shared_ptr<CCItem>& item : data->GetSelectedItems()) {
        float rotation = 0.0f;
        if (!item->GetRotation(rotation) || (!first && rotation != common)) {
            shared = false;
            break;
        }
        common = rotation;
        first = false;
    }
    if (m_link)
        m_link->CanvasSelectionChanged(any, shared ? common : 0.0f);
}

CCanvasHitRecord CPlexaCtrl::HitTestAt(const QPoint& windowPoint, bool allItems)
{
    const CCData* data = Data();
    if (!data)
        return {};
    const double s = m_view.Scale();
    return CCanvasHitTest::Run(*data, m_view.WindowToCanvas(windowPoint), kHitTolerance / s, m_view.zoom,
                               &m_measuring, allItems);
}

QRect CPlexaCtrl::StatusStripRect() const
{
    const int height = static_cast<int>(std::ceil(m_statusHeight));
    const int top = m_statusAtTop ? 0 : m_view.clientSize.height() - height;
    return QRect(0, top, m_view.clientSize.width(), height);
}

bool CPlexaCtrl::SetStatusText(const QString& text)
{
    m_statusText = text;
    if (text.isEmpty())
        return text != m_lastStatusText;
    const QPoint pointer = viewport()->mapFromGlobal(QCursor::pos());
    m_statusAtTop = pointer.y() >= m_view.clientSize.height() - static_cast<int>(std::ceil(m_statusHeight));
    return text != m_lastStatusText || m_statusAtTop != m_lastStatusAtTop;
}

// ---- caret and input method --------------------------------------------------------

void CPlexaCtrl::SetCaret(const std::optional<std::array<QPointF, 4>>& quad)
{
    // The old place is repainted once the caret has left it: composed while
    // the caret still stood there, it would draw the old bar again.
    const QRect old = m_caretQuad ? CaretWindowRect(*m_caretQuad) : QRect();
    m_caretQuad = quad;
    if (!old.isEmpty())
        RepaintWindowRect(old & ClientRect(), false, false);
    RedrawCaret();
    UpdateInputMethod();
}

QRect CPlexaCtrl::CaretWindowRect(const std::array<QPointF, 4>& quad) const
{
    double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    for (const QPointF& p : quad) {
        minX = std::min(minX, p.x());
        minY = std::min(minY, p.y());
        maxX = std::max(maxX, p.x());
        maxY = std::max(maxY, p.y());
    }
    const QPointF o = m_view.PainterOffset();
    if (!std::isfinite(minX + minY + maxX + maxY))
        return QRect();
    return QRect(QPoint(int(std::floor(minX + o.x())) - 1, int(std::floor(minY + o.y())) - 1),
                 QPoint(int(std::ceil(maxX + o.x())), int(std::ceil(maxY + o.y()))));
}

void CPlexaCtrl::RedrawCaret()
{
    if (!m_caretQuad)
        return;
    const QRect r = CaretWindowRect(*m_caretQuad);
    if (!r.isEmpty())
        RepaintWindowRect(r & ClientRect(), false, false);
}

void CPlexaCtrl::UpdateInputMethod()
{
    // The input method is attached only while a caret is shown and focused.
    const bool attach = m_caretQuad.has_value() && m_focused;
    if (testAttribute(Qt::WA_InputMethodEnabled) != attach) {
        setAttribute(Qt::WA_InputMethodEnabled, attach);
        if (QInputMethod* im = QGuiApplication::inputMethod())
            im->update(Qt::ImEnabled);
    }
    if (attach) {
        if (QInputMethod* im = QGuiApplication::inputMethod())
            im->update(Qt::ImCursorRectangle | Qt::ImFont | Qt::ImSurroundingText);
    }
}

void CPlexaCtrl::OnCaretTimer()
{
    m_caretPhase = !m_caretPhase;
    if (m_caretQuad)
        RedrawCaret();
}

void CPlexaCtrl::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    m_focused = true;
    m_keyDown.Clear();
    m_caretTimer->start();
    if (m_caretQuad)
        RedrawCaret();
    UpdateInputMethod();
}

void CPlexaCtrl::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    // Losing the focus to another window ends a drag as a release would; a
    // pop-up menu the gesture itself opens does not.
    if (event->reason() != Qt::PopupFocusReason)
        m_editor.Interrupt();
    m_focused = false;
    m_keyDown.Clear();
    m_caretTimer->stop();
    if (m_caretQuad) {
        m_composing = false;
        RedrawCaret();
    }
    UpdateInputMethod();
}

// ---- messages ----------------------------------------------------------------------

bool CPlexaCtrl::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::Leave && !m_editor.Gesture().IsActive() && m_connectionMarks.IsShown()) {
        ShowConnectionPoints(std::nullopt);
        FlushRepaint(false);
    }
    return QAbstractScrollArea::viewportEvent(event);
}

bool CPlexaCtrl::event(QEvent* event)
{
    switch (int(event->type())) {
    case CWindowNotice::CBackgroundChanged::kType:
        RebuildCheckerBrush();
        InvalidateAll();
        return true;
    case CWindowNotice::CGridShownChanged::kType:
        InvalidateAll();
        return true;
    case CWindowNotice::CModifiersChanged::kType: {
        const auto* notice = static_cast<CWindowNotice::CModifiersChanged*>(event);
        m_editor.ModifiersChanged(notice->virtualKey, notice->down);
        return true;
    }
    case CWindowNotice::CPointerOverApp::kType: {
        const bool over = static_cast<CWindowNotice::CPointerOverApp*>(event)->over;
        const bool changed = over != m_pointerOverApp;
        m_pointerOverApp = over;
        if (changed && QGuiApplication::mouseButtons() == Qt::NoButton)
            RepaintWindowRect(ClientRect(), false, false);
        return true;
    }
    case QEvent::Hide:
        // A window that goes away mid-drag ends the gesture as a release.
        m_editor.Interrupt();
        return QAbstractScrollArea::event(event);
    default:
        return QAbstractScrollArea::event(event);
    }
}
