// Rendering and encoding large drawings as the image export does, and the
// fixtures for bench/export_vs_rsvg.py: each scene written as a project file
// and as an SVG file of the same drawing.
//
//   shapes  10,000 filled and stroked shapes of five kinds and polylines
//   curves  10,000 items: a third rectangles, a third ellipses, a third
//           two-segment Bezier lines with round joins
//   text    4,000 two-line text items
//
//   bench_export_png                    Google Benchmark of render + PNG encode,
//                                       and of the two halves of `plexa --info`:
//                                       loading the project file and describing it
//   bench_export_png --write-fixture D  writes D/<scene>.PlexaProject and D/<scene>.svg
#include "archive/CArchive.h"
#include "items/CCEllipseItem.h"
#include "items/CCRectItem.h"
#include "items/CCRhombusItem.h"
#include "items/CCRoundRectItem.h"
#include "items/CCTriangleItem.h"
#include "lines/CCBezierLineElement.h"
#include "lines/CCLinearLineElement.h"
#include "lines/CCLineItem.h"
#include "model/CCData.h"
#include "model/CProjectData.h"
#include "model/CProjectInfo.h"
#include "output/CImageExport.h"
#include "platform/CProfile.h"
#include "text/CCTextItem.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTextStream>
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>

namespace {

constexpr int kCanvas = 2000;
constexpr int kShapes = 10000;
constexpr int kTextItems = 4000;

QString SvgColor(quint32 argb)
{
    return QStringLiteral("#%1").arg(argb & 0xFFFFFF, 6, 16, QLatin1Char('0'));
}

QString SvgOpacity(quint32 argb)
{
    return QString::number((argb >> 24) / 255.0, 'f', 4);
}

// A reproducible source of the scenes' items: every item draws its frame,
// colours and line width in the same order, so a scene is the same on every
// run.
class CSceneRandom
{
public:
    explicit CSceneRandom(unsigned seed) : m_random(seed) {}

    double Uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(m_random); }

    // The frame, colours and line width of the next item: a frame 10 to 120
    // pixels a side inside the canvas, a fill at least 96/255 opaque, an
    // opaque line 1 to 5 pixels wide.
    struct CLook
    {
        QRectF frame;
        quint32 fillColor;
        quint32 lineColor;
        float lineWidth;
    };
    CLook NextLook()
    {
        const double w = Uniform(10, 120);
        const double h = Uniform(10, 120);
        const QRectF frame(Uniform(0, kCanvas - w), Uniform(0, kCanvas - h), w, h);
        const quint32 fillColor = (static_cast<quint32>(Uniform(96, 256)) << 24) | (m_random() & 0xFFFFFF);
        const quint32 lineColor = 0xFF000000u | (m_random() & 0xFFFFFF);
        const float lineWidth = static_cast<float>(Uniform(1, 5));
        return {frame, fillColor, lineColor, lineWidth};
    }
    // A point inside `frame`.
    QPointF PointIn(const QRectF& frame)
    {
        return QPointF(Uniform(frame.left(), frame.right()), Uniform(frame.top(), frame.bottom()));
    }

private:
    std::mt19937 m_random;
};

// The fill and stroke attributes and the end of the SVG element of a
// shape item whose fill is `fillColor`.
QString SvgPaint(const CCRectItemBase& item, quint32 fillColor)
{
    QString paint = item.fillOn
        ? QStringLiteral(" fill=\"%1\" fill-opacity=\"%2\"").arg(SvgColor(fillColor), SvgOpacity(fillColor))
        : QStringLiteral(" fill=\"none\"");
    if (item.lineOn) {
        paint += QStringLiteral(" stroke=\"%1\" stroke-width=\"%2\" stroke-linejoin=\"%3\"")
                     .arg(SvgColor(item.lineColor)).arg(item.lineWidth)
                     .arg(item.roundJoins ? QStringLiteral("round") : QStringLiteral("miter"));
    }
    return paint + QStringLiteral("/>\n");
}

// A white canvas of kCanvas pixels square and the opening of the same
// picture as SVG (canvas pixel centres lie on integers).
std::shared_ptr<CCData> NewCanvas(QString* svg)
{
    auto data = std::make_shared<CCData>();
    data->width = kCanvas;
    data->height = kCanvas;
    data->background = CCColorSpec::SolidColor(0xFFFFFFFFu);
    if (svg) {
        *svg = QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%1\" "
                              "viewBox=\"-0.5 -0.5 %1 %1\">\n<rect x=\"-0.5\" y=\"-0.5\" width=\"%1\" "
                              "height=\"%1\" fill=\"#ffffff\"/>\n").arg(kCanvas);
    }
    return data;
}

// A reproducible mix of filled, stroked and filled-and-stroked shapes of five
// kinds; `svg` receives the same shapes as SVG elements.
std::shared_ptr<CCData> BuildShapes(QString* svg)
{
    auto data = NewCanvas(svg);
    CSceneRandom random(20240611u);
    data->items.reserve(kShapes);
    for (int i = 0; i < kShapes; ++i) {
        const int kind = i % 5;
        const auto [frame, fillColor, lineColor, lineWidth] = random.NextLook();
        const double w = frame.width();
        const double h = frame.height();
        const int style = i % 3;   // 0 filled, 1 stroked, 2 both
        const bool fillOn = style != 1;
        const bool lineOn = style != 0;

        if (i % 6 == 5) {
            // A three-point line inside the shape's frame: lines as long as
            // the shapes are large.
            auto line = std::make_shared<CCLineItem>();
            QString points;
            for (int k = 0; k < 3; ++k) {
                const QPointF q = random.PointIn(frame);
                line->AppendPoint(q, k == 0 ? nullptr : std::make_shared<CCLinearLineElement>());
                points += QStringLiteral("%1,%2 ").arg(q.x()).arg(q.y());
            }
            line->color = lineColor;
            line->width = lineWidth;
            line->roundJoins = true;
            data->items.push_back(line);
            if (svg) {
                *svg += QStringLiteral("<polyline points=\"%1\" fill=\"none\" stroke=\"%2\" stroke-width=\"%3\" "
                                       "stroke-linejoin=\"round\"/>\n")
                            .arg(points.trimmed(), SvgColor(lineColor)).arg(lineWidth);
            }
            continue;
        }
        std::shared_ptr<CCRectItemBase> item;
        QString element;
        switch (kind) {
        case 0:
            item = std::make_shared<CCRectItem>();
            element = QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\"")
                          .arg(frame.x()).arg(frame.y()).arg(w).arg(h);
            break;
        case 1: {
            auto round = std::make_shared<CCRoundRectItem>();
            round->radius = 10.0f;
            item = round;
            element = QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" rx=\"10\"")
                          .arg(frame.x()).arg(frame.y()).arg(w).arg(h);
            break;
        }
        case 2:
            item = std::make_shared<CCEllipseItem>();
            element = QStringLiteral("<ellipse cx=\"%1\" cy=\"%2\" rx=\"%3\" ry=\"%4\"")
                          .arg(frame.center().x()).arg(frame.center().y()).arg(w / 2).arg(h / 2);
            break;
        case 3:
            item = std::make_shared<CCTriangleItem>();
            element = QStringLiteral("<polygon points=\"%1,%2 %3,%4 %5,%4\"")
                          .arg(frame.center().x()).arg(frame.top()).arg(frame.left())
                          .arg(frame.bottom()).arg(frame.right());
            break;
        default:
            item = std::make_shared<CCRhombusItem>();
            element = QStringLiteral("<polygon points=\"%1,%2 %3,%4 %1,%5 %6,%4\"")
                          .arg(frame.center().x()).arg(frame.top()).arg(frame.right())
                          .arg(frame.center().y()).arg(frame.bottom()).arg(frame.left());
            break;
        }
        item->SetFrame(frame);
        item->fillOn = fillOn;
        item->fill = CCColorSpec::SolidColor(fillColor);
        item->lineOn = lineOn;
        item->lineColor = lineColor;
        item->lineWidth = lineWidth;
        item->roundJoins = (i % 2) == 0;
        data->items.push_back(item);

        if (svg)
            *svg += element + SvgPaint(*item, fillColor);
    }
    if (svg)
        *svg += QStringLiteral("</svg>\n");
    return data;
}

// Rectangles, ellipses and two-segment Bezier lines with round joins, a
// third each, filled, stroked or both.
std::shared_ptr<CCData> BuildCurves(QString* svg)
{
    auto data = NewCanvas(svg);
    CSceneRandom random(20240612u);
    data->items.reserve(kShapes);
    for (int i = 0; i < kShapes; ++i) {
        const auto [frame, fillColor, lineColor, lineWidth] = random.NextLook();
        const double w = frame.width();
        const double h = frame.height();

        if (i % 3 == 2) {
            auto line = std::make_shared<CCLineItem>();
            QPointF previous = random.PointIn(frame);
            line->AppendPoint(previous, nullptr);
            QString path = QStringLiteral("M%1,%2").arg(previous.x()).arg(previous.y());
            for (int k = 0; k < 2; ++k) {
                const QPointF next = random.PointIn(frame);
                const CCBezierLineElement::ChordPoint c1{static_cast<float>(random.Uniform(0.1, 0.5)),
                                                         static_cast<float>(random.Uniform(-0.6, 0.6))};
                const CCBezierLineElement::ChordPoint c2{static_cast<float>(random.Uniform(0.5, 0.9)),
                                                         static_cast<float>(random.Uniform(-0.6, 0.6))};
                auto element = std::make_shared<CCBezierLineElement>(c1, c2);
                QPointF a, b;
                element->GetControlPoints(previous, next, a, b);
                line->AppendPoint(next, element);
                path += QStringLiteral(" C%1,%2 %3,%4 %5,%6")
                            .arg(a.x()).arg(a.y()).arg(b.x()).arg(b.y()).arg(next.x()).arg(next.y());
                previous = next;
            }
            line->color = lineColor;
            line->width = lineWidth;
            line->roundJoins = true;
            data->items.push_back(line);
            if (svg) {
                *svg += QStringLiteral("<path d=\"%1\" fill=\"none\" stroke=\"%2\" stroke-width=\"%3\" "
                                       "stroke-linejoin=\"round\"/>\n")
                            .arg(path, SvgColor(lineColor)).arg(lineWidth);
            }
            continue;
        }
        const int style = (i / 3) % 3;   // 0 filled, 1 stroked, 2 both
        std::shared_ptr<CCRectItemBase> item;
        QString element;
        if (i % 3 == 0) {
            item = std::make_shared<CCRectItem>();
            element = QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\"")
                          .arg(frame.x()).arg(frame.y()).arg(w).arg(h);
        } else {
            item = std::make_shared<CCEllipseItem>();
            element = QStringLiteral("<ellipse cx=\"%1\" cy=\"%2\" rx=\"%3\" ry=\"%4\"")
                          .arg(frame.center().x()).arg(frame.center().y()).arg(w / 2).arg(h / 2);
        }
        item->SetFrame(frame);
        item->fillOn = style != 1;
        item->fill = CCColorSpec::SolidColor(fillColor);
        item->lineOn = style != 0;
        item->lineColor = lineColor;
        item->lineWidth = lineWidth;
        item->roundJoins = true;
        data->items.push_back(item);
        if (svg)
            *svg += element + SvgPaint(*item, fillColor);
    }
    if (svg)
        *svg += QStringLiteral("</svg>\n");
    return data;
}

// Two-line text items in the default style (20 pixel Japanese gothic), in
// a grid over the canvas. In SVG each line is a <text> element at its
// baseline.
std::shared_ptr<CCData> BuildText(QString* svg)
{
    auto data = NewCanvas(svg);
    const CProfile profile;   // the default text style
    constexpr int kColumns = 20;
    constexpr double kCellWidth = double(kCanvas) / kColumns;
    constexpr double kCellHeight = double(kCanvas) / (kTextItems / kColumns);
    constexpr double kPixelSize = 20.0;
    data->items.reserve(kTextItems);
    for (int i = 0; i < kTextItems; ++i) {
        const QString first = QStringLiteral("テキスト%1").arg(i);
        const QString second = QStringLiteral("line %1").arg(i);
        auto item = std::make_shared<CCTextItem>();
        item->InitForTool(0, profile);
        item->InsertText(first + QLatin1Char('\n') + second, false);
        item->editing = false;
        item->anchor = {static_cast<float>((i % kColumns) * kCellWidth),
                        static_cast<float>((i / kColumns) * kCellHeight)};
        data->items.push_back(item);
        if (svg) {
            const double baseline = item->anchor.y + kPixelSize * 0.88;
            *svg += QStringLiteral("<text x=\"%1\" y=\"%2\" font-family=\"Noto Sans CJK JP\" "
                                   "font-size=\"%3\" fill=\"#000000\">%4</text>\n"
                                   "<text x=\"%1\" y=\"%5\" font-family=\"Noto Sans CJK JP\" "
                                   "font-size=\"%3\" fill=\"#000000\">%6</text>\n")
                        .arg(item->anchor.x).arg(baseline).arg(kPixelSize).arg(first)
                        .arg(baseline + kPixelSize * 1.4).arg(second);
        }
    }
    if (svg)
        *svg += QStringLiteral("</svg>\n");
    return data;
}

struct CScene
{
    const char* name;
    std::shared_ptr<CCData> (*build)(QString* svg);
};

constexpr CScene kScenes[] = {
    {"shapes", BuildShapes},
    {"curves", BuildCurves},
    {"text", BuildText},
};

bool WriteScene(const QString& folder, const CScene& scene)
{
    QString svg;
    CProjectData project;
    project.data = scene.build(&svg);
    const QString stem = folder + QLatin1Char('/') + QLatin1String(scene.name);

    QFile projectFile(stem + QStringLiteral(".PlexaProject"));
    if (!projectFile.open(QIODevice::WriteOnly))
        return false;
    {
        CArchive ar(&projectFile, CArchive::Store);
        project.Serialize(ar);
        ar.Flush();
    }
    QFile svgFile(stem + QStringLiteral(".svg"));
    if (!svgFile.open(QIODevice::WriteOnly))
        return false;
    svgFile.write(svg.toUtf8());
    return projectFile.error() == QFileDevice::NoError && svgFile.error() == QFileDevice::NoError;
}

bool WriteFixtures(const QString& folder)
{
    QDir().mkpath(folder);
    for (const CScene& scene : kScenes) {
        if (!WriteScene(folder, scene))
            return false;
    }
    return true;
}

void BM_ExportPng(benchmark::State& state)
{
    const CScene& scene = kScenes[state.range(0)];
    state.SetLabel(scene.name);
    const std::shared_ptr<CCData> drawing = scene.build(nullptr);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.png"));
    for (auto _ : state) {
        if (!CImageExport::ExportTo(*drawing, path))
            state.SkipWithError("export failed");
    }
}
BENCHMARK(BM_ExportPng)->DenseRange(0, std::size(kScenes) - 1)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_RenderOnly(benchmark::State& state)
{
    const CScene& scene = kScenes[state.range(0)];
    state.SetLabel(scene.name);
    const std::shared_ptr<CCData> drawing = scene.build(nullptr);
    for (auto _ : state)
        benchmark::DoNotOptimize(CImageExport::Render(*drawing));
}
BENCHMARK(BM_RenderOnly)->DenseRange(0, std::size(kScenes) - 1)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// A device that takes every byte and keeps none, standing in for stdout.
class CDiscardingDevice : public QIODevice
{
protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char*, qint64 size) override { return size; }
};

// The scene's project file in `dir`; empty when it cannot be written.
QString ProjectFile(const QTemporaryDir& dir, const CScene& scene)
{
    if (!WriteScene(dir.path(), scene))
        return {};
    return dir.filePath(QLatin1String(scene.name) + QStringLiteral(".PlexaProject"));
}

// Loading the scene's project file (from the page cache, as a repeated
// `plexa --info` finds it); dropping the drawing is not timed.
void BM_LoadProject(benchmark::State& state)
{
    const CScene& scene = kScenes[state.range(0)];
    state.SetLabel(scene.name);
    QTemporaryDir dir;
    const QString path = ProjectFile(dir, scene);
    for (auto _ : state) {
        auto project = std::make_unique<CProjectData>();
        if (!project->LoadFromFile(path))
            state.SkipWithError("load failed");
        state.PauseTiming();
        project.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadProject)->DenseRange(0, std::size(kScenes) - 1)->Unit(benchmark::kMillisecond);

// Writing the `--info` description of the loaded scene.
void BM_DescribeProject(benchmark::State& state)
{
    const CScene& scene = kScenes[state.range(0)];
    state.SetLabel(scene.name);
    QTemporaryDir dir;
    CProjectData project;
    if (!project.LoadFromFile(ProjectFile(dir, scene))) {
        state.SkipWithError("load failed");
        return;
    }
    CDiscardingDevice out;
    out.open(QIODevice::WriteOnly);
    for (auto _ : state) {
        if (!CProjectInfo::Write(project, out))
            state.SkipWithError("write failed");
    }
}
BENCHMARK(BM_DescribeProject)->DenseRange(0, std::size(kScenes) - 1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], "--write-fixture") == 0)
        return WriteFixtures(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
