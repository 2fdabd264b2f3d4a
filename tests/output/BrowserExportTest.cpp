// Pages rendered by a real browser agree with the image export of the same
// drawing. Each drawing is exported to HTML and rendered in headless Chromium;
// a probe script added to a copy of the page hands back the canvas pixels,
// which are compared with CImageExport's rendering.
#include "HtmlExportTestItems.h"
#include "ImageCompare.h"
#include "ScopedPictureStore.h"
#include "TestSupport.h"

#include "items/CCBitmapItem.h"
#include "items/CCBlockArrowItem.h"
#include "items/CCCurvedStarShapeItem.h"
#include "items/CCEllipseItem.h"
#include "items/CCExplosionShapeItem.h"
#include "items/CCGridItem.h"
#include "items/CCRectBalloonItem.h"
#include "items/CCRegularNGonItem.h"
#include "items/CCRhombusItem.h"
#include "items/CCRoundRectItem.h"
#include "items/CCSectorBalloonItem.h"
#include "items/CCSectorItem.h"
#include "items/CCStarShapeItem.h"
#include "items/CCTrapezoidItem.h"
#include "items/CCTriangleItem.h"
#include "items/CNBMSMan.h"
#include "lines/CCArcLineElement.h"
#include "lines/CCArrowHead.h"
#include "lines/CCBezierLineElement.h"
#include "lines/CCLinearLineElement.h"
#include "lines/CCLineItem.h"
#include "lines/CCPolygonItem.h"
#include "model/CCData.h"
#include "model/CCImageItemTools.h"
#include "output/CHtmlExport.h"
#include "output/CImageExport.h"
#include "platform/CProfile.h"
#include "text/CCLabelText.h"
#include "text/CCTextItem.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <functional>
#include <gtest/gtest.h>

using namespace plexa::test;

namespace {

// Returns the first of the three executable names found on the search path, tried in the order
// listed; an empty result makes every browser test skip instead of fail.
QString Chromium()
{
    for (const char* name : {"chromium", "chromium-browser", "google-chrome"}) {
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!path.isEmpty())
            return path;
    }
    return QString();
}

// What the browser made of a page: the canvas pixels and any script errors.
struct CBrowserResult
{
    // Decoded from the PNG data URL the probe writes, so it stays null if that payload does not
    // decode.
    QImage pixels;
    // The page's error messages, joined by '|' in the order the error listener caught them; empty
    // when the page's script raised none.
    QString errors;
    // Each early return sets only this field, so callers check it before reading the other two.
    QString failure;   // why nothing could be read
};

// Copies the page with a probe: an error recorder before the page's script
// and, after it, a load handler (it runs after the page's own) that writes
// the canvas as a data URL into the document for --dump-dom to show.
CBrowserResult RenderInBrowser(const QString& pagePath, const QString& chromium)
{
    CBrowserResult result;
    QFile page(pagePath);
    // A missing page ends the call before any probe is written or browser started.
    if (!page.open(QIODevice::ReadOnly)) {
        result.failure = QStringLiteral("page missing");
        return result;
    }
    QString text = QString::fromUtf8(page.readAll());
    // Only matches "<head>" followed by CRLF as the export writes it; without that match
    // probeErrors is never defined, the load handler throws, and the result reports no probe
    // output.
    text.replace(QStringLiteral("<head>\r\n"),
                 QStringLiteral("<head>\r\n<script>var probeErrors=[];window.addEventListener('error',"
                                "function(e){probeErrors.push(String(e.message));});</script>\r\n"));
    // Inserted just before </body>, so this load listener is registered after any the page's
    // script adds and runs after them, when the canvas has been drawn; the ERRORS[...]DATA[...]
    // markers let the pattern below pick both parts out of the dumped DOM, and querySelector reads
    // the first canvas only.
    text.replace(QStringLiteral("</body>"),
                 QStringLiteral("<script>window.addEventListener('load',function(){var p=document."
                                "createElement('pre');p.id='probe';var c=document.querySelector('canvas');"
                                "p.textContent='ERRORS['+probeErrors.join('|')+']DATA['+c.toDataURL('image/png')"
                                "+']';document.body.appendChild(p);});</script>\r\n</body>"));
    // Written beside the page, so any relative references in it resolve as they do from the page
    // itself; an earlier probe.html in the same folder is overwritten.
    const QString probePath = QFileInfo(pagePath).absolutePath() + QStringLiteral("/probe.html");
    QFile probe(probePath);
    if (!probe.open(QIODevice::WriteOnly)) {
        result.failure = QStringLiteral("cannot write probe");
        return result;
    }
    probe.write(text.toUtf8());
    probe.close();

    // A fresh profile folder per call keeps browser state from one page out of the next; it is
    // deleted when this function returns, after the process has ended.
    QTemporaryDir profile;
    QProcess process;
    // --dump-dom prints the document after loading to standard output, which is how the probe's
    // text comes back; the sRGB colour profile keeps page colours comparable with the QImage; the
    // URL is fully encoded so quotes, spaces and markup in file names survive as one argument.
    process.start(chromium, {QStringLiteral("--headless"), QStringLiteral("--no-sandbox"),
                             QStringLiteral("--disable-gpu"), QStringLiteral("--user-data-dir=") + profile.path(),
                             QStringLiteral("--allow-file-access-from-files"),
                             QStringLiteral("--force-color-profile=srgb"),
                             QStringLiteral("--virtual-time-budget=10000"), QStringLiteral("--dump-dom"),
                             QUrl::fromLocalFile(probePath).toString(QUrl::FullyEncoded)});
    // Up to 60 seconds; on timeout the process is killed and waited for, so no browser is left
    // running when the result is returned.
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        result.failure = QStringLiteral("browser timed out");
        return result;
    }
    // Only standard output carries the DOM; standard error is read just for the failure message
    // below.
    const QString dom = QString::fromUtf8(process.readAllStandardOutput());
    // Group 1 captures the joined error text and group 2 the base64 PNG payload;
    // dot-matches-everything lets error text span lines, and the static pattern is built once for
    // all calls.
    static const QRegularExpression kProbe(
        QStringLiteral("<pre id=\"probe\">ERRORS\\[(.*?)\\]DATA\\[data:image/png;base64,([A-Za-z0-9+/=]*)\\]"),
        QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = kProbe.match(dom);
    // The failure message keeps the first 400 characters of the DOM and the last 400 of standard
    // error, enough to show whether the page loaded and what the browser reported.
    if (!match.hasMatch()) {
        result.failure = QStringLiteral("no probe output: ") + dom.left(400)
            + QString::fromUtf8(process.readAllStandardError()).right(400);
        return result;
    }
    result.errors = match.captured(1);
    result.pixels.loadFromData(QByteArray::fromBase64(match.captured(2).toLatin1()), "PNG");
    return result;
}

// The angle is stored in hundredths of a degree, so 45 becomes 4500.0f; the stops are copied as
// given and the other fields keep their defaults.
CCColorSpec Gradient(float angleDegrees, std::initializer_list<CCColorSpec::CGradPoint> stops)
{
    CCColorSpec spec;
    spec.kind = CCColorSpec::LinearGradient;
    spec.angle = angleDegrees * 100.0f;
    spec.points = stops;
    return spec;
}

// Writes a 24×16 PNG with an opaque orange top-left quadrant, a translucent (alpha 160) blue
// bottom-right quadrant, a black patch in the otherwise transparent bottom-left, and returns its
// path, so scaling, alpha and placement all show up in a comparison.
QString WritePicture(const QString& folder, const QString& name)
{
    // ARGB32 so the transparent areas keep alpha 0 in the saved PNG.
    QImage picture(24, 16, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    QPainter g(&picture);
    g.fillRect(0, 0, 12, 8, QColor(255, 128, 0));
    g.fillRect(12, 8, 12, 8, QColor(0, 128, 255, 160));
    g.fillRect(4, 10, 6, 4, Qt::black);
    g.end();
    const QString path = folder + u'/' + name;
    picture.save(path, "PNG");
    return path;
}

// A shape of kind T with an outline and (optionally) a fill.
template <typename T>
std::shared_ptr<T> Shape(const QRectF& frame, const CCColorSpec& fill, quint32 line, float lineWidth,
                         float rotationDegrees = 0.0f, int dash = 0, bool roundJoins = true)
{
    auto item = std::make_shared<T>();
    item->SetFrame(frame);
    // Any gradient counts as a fill, and a solid colour only with non-zero alpha, so
    // SolidColor(0), used as `none` below, turns the fill off; a zero line colour likewise turns
    // the outline off.
    item->fillOn = fill.kind != CCColorSpec::Solid || qAlpha(fill.color) != 0;
    item->fill = fill;
    item->lineOn = line != 0;
    item->lineColor = line;
    item->lineWidth = lineWidth;
    item->dash = dash;
    item->roundJoins = roundJoins;
    // The frame is set first and the shape then turned about its centre in hundredths of a degree
    // (-10° becomes -1000), so `frame` is the unrotated box.
    if (rotationDegrees != 0.0f)
        item->RotateAbout(item->GetCenter(), rotationDegrees * 100.0f);
    return item;
}

// A named drawing builder; the name becomes the test's parameter name, so it may hold only
// letters, digits and underscores, and build may write picture files into the folder it is handed.
struct CDrawingCase
{
    const char* name;
    std::function<std::shared_ptr<CCData>(const QString& sourceFolder)> build;
};

std::shared_ptr<CCData> Canvas(int w, int h, const CCColorSpec& background)
{
    // Only size and background are set; the caller adds the items.
    auto data = std::make_shared<CCData>();
    data->width = w;
    data->height = h;
    data->background = background;
    return data;
}

// Each case is built afresh inside its own test, with a source folder in that test's temporary
// directory.
const CDrawingCase kDrawings[] = {
    {"ShapesFillsOutlinesDashesRotations",
     [](const QString&) {
         auto d = Canvas(240, 160, CCColorSpec::SolidColor(0xFFFFFFFFu));
         auto& items = d->items;
         items.push_back(CExportRectItem::Make(QRectF(10, 10, 60, 40), CCColorSpec::SolidColor(0xFFE03030u), 0xFF000000u, 3.0f));
         items.push_back(CExportRectItem::Make(QRectF(90, 15, 70, 50),
                                               Gradient(0, {{0.0f, 0xFFFFFF00u}, {1.0f, 0xFF0000C0u}}), 0, 0, 30.0f));
         items.push_back(CExportRectItem::Make(QRectF(20, 80, 80, 50), CCColorSpec::SolidColor(0x00000000u),
                                               0xFF2040FFu, 4.0f, -15.0f, true));
         // Its translucent fill and outline lie over the third rectangle (60..150 × 60..120
         // against 20..100 × 80..130), so blending over another item is compared too.
         items.push_back(CExportRectItem::Make(QRectF(60, 60, 90, 60), CCColorSpec::SolidColor(0x8020C040u),
                                               0xC0800080u, 2.0f));
         items.push_back(CExportRectItem::Make(QRectF(170, 70, 50, 70),
                                               Gradient(45, {{0.0f, 0xFF00FFFFu}, {0.5f, 0x80FF00FFu}, {1.0f, 0xFF000000u}}),
                                               0xFF000000u, 1.0f, 10.0f));
         return d;
     }},
    {"EveryShapeKind",
     [](const QString&) {
         auto d = Canvas(400, 260, CCColorSpec::SolidColor(0xFFF8F8F0u));
         auto& items = d->items;
         // A zero solid colour, which Shape reads as no fill.
         const CCColorSpec none = CCColorSpec::SolidColor(0);
         items.push_back(Shape<CCRectItem>(QRectF(10, 10, 80, 50), CCColorSpec::SolidColor(0xFFE03030u), 0xFF000000u, 3.0f));
         items.push_back(Shape<CCRoundRectItem>(QRectF(110, 10, 90, 60), Gradient(0, {{0.0f, 0xFFFFFF00u}, {1.0f, 0xFF0000C0u}}),
                                                0xFF004000u, 2.0f, 20.0f));
         items.push_back(Shape<CCEllipseItem>(QRectF(220, 10, 100, 60), CCColorSpec::SolidColor(0x8020C040u), 0xFF2040FFu, 4.0f,
                                              0.0f, 1));
         // Outline only, with sharp joins (roundJoins false) and a -10° turn.
         items.push_back(Shape<CCTriangleItem>(QRectF(330, 10, 60, 70), none, 0xFF800080u, 5.0f, -10.0f, 0, false));
         items.push_back(Shape<CCSectorItem>(QRectF(10, 110, 90, 90), CCColorSpec::SolidColor(0xFF30A0E0u), 0xFF000000u, 2.0f,
                                             15.0f));
         items.push_back(Shape<CCTrapezoidItem>(QRectF(120, 120, 100, 60),
                                                Gradient(60, {{0.0f, 0xFF00FFFFu}, {0.5f, 0x80FF00FFu}, {1.0f, 0xFF000000u}}),
                                                0xC0804000u, 3.0f, 25.0f, 2));
         items.push_back(Shape<CCRhombusItem>(QRectF(250, 110, 120, 90), CCColorSpec::SolidColor(0xFFFFC000u), 0xFF000000u,
                                              6.0f, 0.0f, 3, false));
         items.push_back(Shape<CCRectItem>(QRectF(40, 215, 320, 30), CCColorSpec::SolidColor(0x60000080u), 0xFF0080FFu, 2.0f,
                                           -3.0f, 4));
         return d;
     }},
    {"PicturesOnATransparentCanvas",
     [](const QString& folder) {
         // A background with zero alpha, so the page and the image must both keep transparency;
         // the second picture is drawn at twice the 24×16 size, and both sit at half-pixel
         // positions.
         auto d = Canvas(120, 80, CCColorSpec::SolidColor(0x00FFFFFFu));
         const QString a = WritePicture(folder, QStringLiteral("pic.png"));
         d->items.push_back(CExportPictureItem::Make(QRectF(9.5, 9.5, 24, 16), a));
         d->items.push_back(CExportPictureItem::Make(QRectF(49.5, 29.5, 48, 32), a));
         d->items.push_back(CExportRectItem::Make(QRectF(5, 50, 30, 20), CCColorSpec::SolidColor(0x80FF0000u)));
         return d;
     }},
    {"GradientBackground",
     [](const QString&) {
         // The gradient is on the background itself rather than on an item.
         auto d = Canvas(160, 100, Gradient(20, {{0.0f, 0xFFFFFFFFu}, {1.0f, 0xFF406080u}}));
         d->items.push_back(CExportRectItem::Make(QRectF(40, 20, 60, 50), CCColorSpec::SolidColor(0xFFFFC000u),
                                                  0xFF000000u, 2.0f, 45.0f));
         return d;
     }},
};

std::shared_ptr<CCLineItem> Line(std::initializer_list<std::pair<QPointF, std::shared_ptr<CCLineElement>>> points,
                                 quint32 color, float width, int dash = 0, int arrowKind = -1)
{
    // The first point gets no element; each later point is appended with the element given beside
    // it.
    auto line = std::make_shared<CCLineItem>();
    for (const auto& [p, element] : points)
        line->AppendPoint(p, element);
    line->color = color;
    line->width = width;
    line->dash = dash;
    // -1 leaves the arrowheads unset; any other kind gives an end arrow, a start arrow only for
    // Notched, and a fixed 5 × 8 size.
    if (arrowKind >= 0) {
        line->arrowKind = arrowKind;
        line->startArrow = arrowKind == CCArrowHead::Notched;
        line->endArrow = true;
        line->arrowWidth = 5.0f;
        line->arrowLength = 8.0f;
    }
    return line;
}

// `item` with a label of `text` (paragraphs split at "\n").
std::shared_ptr<CCItem> Labelled(std::shared_ptr<CCItem> item, const char16_t* text, int vertical = 1)
{
    // The text is inserted while editing and editing is left before the alignment is set and the
    // label attached; `vertical` is passed through unchanged, 1 unless given.
    auto label = CCLabelText::CreateForEditing(CProfile());
    label->TextBody()->InsertText(QString::fromUtf16(text), false);
    label->TextBody()->LeaveEditing();
    label->TextBody()->verticalAlignment = vertical;
    item->SetLabel(label);
    return item;
}

// A second list, instantiated as its own suite below.
const CDrawingCase kMoreDrawings[] = {
    {"CompoundShapeKinds",
     [](const QString&) {
         auto d = Canvas(420, 230, CCColorSpec::SolidColor(0xFFFFFFFFu));
         auto& items = d->items;
         const CCColorSpec none = CCColorSpec::SolidColor(0);
         items.push_back(Shape<CCStarShapeItem>(QRectF(10, 10, 90, 90), CCColorSpec::SolidColor(0xFFFFD000u), 0xFF000000u, 2.0f));
         items.push_back(Shape<CCCurvedStarShapeItem>(QRectF(110, 10, 90, 90),
                                                      Gradient(30, {{0.0f, 0xFFFF8080u}, {1.0f, 0xFF4040FFu}}), 0xFF202020u, 2.0f, 20.0f));
         items.push_back(Shape<CCExplosionShapeItem>(QRectF(210, 10, 100, 90), CCColorSpec::SolidColor(0xFFFF6000u), 0xFF800000u, 3.0f));
         items.push_back(Shape<CCBlockArrowItem>(QRectF(320, 20, 90, 60), CCColorSpec::SolidColor(0xFF40A040u), 0xFF004000u, 2.0f, -20.0f));
         items.push_back(Shape<CCRectBalloonItem>(QRectF(10, 120, 100, 70), CCColorSpec::SolidColor(0xFFE0F0FFu), 0xFF2040A0u, 2.0f));
         items.push_back(Shape<CCSectorBalloonItem>(QRectF(120, 120, 100, 70), CCColorSpec::SolidColor(0x80FFC0C0u), 0xFF800040u, 3.0f, 0.0f, 1));
         items.push_back(Shape<CCRegularNGonItem>(QRectF(230, 115, 80, 80), CCColorSpec::SolidColor(0xFF80C0FFu), 0xFF000000u, 2.0f, 15.0f));
         // Lines only: `none` leaves the grid unfilled.
         items.push_back(Shape<CCGridItem>(QRectF(320, 110, 90, 100), none, 0xFF404040u, 1.0f));
         return d;
     }},
    {"LinesArrowheadsPolygonsAndPictures",
     [](const QString& folder) {
         auto d = Canvas(320, 220, CCColorSpec::SolidColor(0xFFFFFFFFu));
         // One element object serves several segments and every side of the polygon below.
         auto straight = std::make_shared<CCLinearLineElement>();
         d->items.push_back(Line({{QPointF(20, 20), nullptr}, {QPointF(150, 40), straight}}, 0xFFD02020u, 3.0f, 0,
                                 CCArrowHead::Triangle));
         // Arc, straight and Bézier segments in one dashed line, with notched heads at both ends.
         d->items.push_back(Line({{QPointF(20, 60), nullptr}, {QPointF(140, 60), std::make_shared<CCArcLineElement>()},
                                  {QPointF(140, 110), straight}, {QPointF(30, 120), std::make_shared<CCBezierLineElement>()}},
                                 0xFF2050C0u, 4.0f, 2, CCArrowHead::Notched));
         d->items.push_back(Line({{QPointF(170, 20), nullptr}, {QPointF(300, 90), straight}}, 0x80008000u, 6.0f, 1,
                                 CCArrowHead::OpenV));
         CCClosedShapeProperty style;
         style.fillOn = true;
         style.fill = Gradient(90, {{0.0f, 0xFFFFE000u}, {1.0f, 0xFF008080u}});
         style.lineOn = true;
         style.lineWidth = 2.0f;
         style.lineColor = 0xFF000000u;
         // Create may give back null; the failure is recorded without stopping, so the remaining
         // items are still compared.
         if (auto polygon = CCPolygonItem::Create({{180, 110}, {300, 120}, {260, 200}, {200, 180}},
                                                  {straight, straight, straight, straight}, style))
             d->items.push_back(polygon);
         else
             ADD_FAILURE() << "polygon not made";
         const QString picture = WritePicture(folder, QStringLiteral("photo.png"));
         for (const QRectF& frame : {QRectF(30, 150, 48, 32), QRectF(100, 140, 72, 48)}) {
             // KindCast yields null when the created item is not a CCImageItem; the frame set
             // afterwards shows the 24×16 picture at 2× (48×32) and 3× (72×48).
             auto item = KindCast<CCImageItem>(CCImageItemTools::CreateItemForToolFromFile(35, picture));
             if (item) {
                 item->SetFrame(frame);
                 d->items.push_back(item);
             } else {
                 ADD_FAILURE() << "picture item not made";
             }
         }
         return d;
     }},
};

class BrowserExport : public testing::TestWithParam<CDrawingCase> {
protected:
    // Held for the whole of each parameterised test.
    CScopedStore m_store;
};

} // namespace

TEST_P(BrowserExport, PageMatchesTheImageExport)
{
    const QString chromium = Chromium();
    if (chromium.isEmpty())
        GTEST_SKIP() << "chromium is not installed";
    // Removed at the end of the test unless a mismatch below turns off auto-removal.
    QTemporaryDir dir;
    const QString sources = dir.filePath(QStringLiteral("sources"));
    QDir().mkpath(sources);
    const std::shared_ptr<CCData> drawing = GetParam().build(sources);

    const QString pagePath = dir.filePath(QStringLiteral("page.html"));
    // The page is written before the reference image is rendered; both use the same drawing
    // object.
    ASSERT_TRUE(CHtmlExport::Export(*drawing, pagePath).written);
    const QImage expected = CImageExport::Render(*drawing);
    ASSERT_FALSE(expected.isNull());

    const CBrowserResult browser = RenderInBrowser(pagePath, chromium);
    ASSERT_TRUE(browser.failure.isEmpty()) << browser.failure.toStdString();
    EXPECT_TRUE(browser.errors.isEmpty()) << browser.errors.toStdString();
    // The per-pixel comparison below needs both images to be the same size.
    ASSERT_EQ(browser.pixels.size(), expected.size());

    QImage diff;
    // The share of pixels agreeing within a tolerance of 40; the gradient test uses 6 where a
    // tight match is needed.
    const double share = AgreeingShare(browser.pixels, expected, 40, &diff);
    // Below 99% the browser, expected and difference images are saved and the folder kept, and its
    // path is printed by the expectation below.
    if (share < 0.99) {
        browser.pixels.save(dir.filePath(QStringLiteral("browser.png")));
        expected.save(dir.filePath(QStringLiteral("expected.png")));
        diff.save(dir.filePath(QStringLiteral("diff.png")));
        dir.setAutoRemove(false);
    }
    EXPECT_GE(share, 0.99) << "pixels kept in " << dir.path().toStdString();
}

// Each case name is appended to the test name, e.g.
// Drawings/BrowserExport.PageMatchesTheImageExport/EveryShapeKind.
INSTANTIATE_TEST_SUITE_P(Drawings, BrowserExport, testing::ValuesIn(kDrawings),
                         [](const testing::TestParamInfo<CDrawingCase>& info) {
                             return std::string(info.param.name);
                         });
INSTANTIATE_TEST_SUITE_P(MoreDrawings, BrowserExport, testing::ValuesIn(kMoreDrawings),
                         [](const testing::TestParamInfo<CDrawingCase>& info) {
                             return std::string(info.param.name);
                         });

namespace {

// Bounding box of the pixels that differ from the background colour.
QRect InkBox(const QImage& image, QRgb background)
{
    // Converted first so pixel() returns straight, not premultiplied, channels; alpha is then
    // ignored.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    QRect box;
    for (int y = 0; y < argb.height(); ++y) {
        for (int x = 0; x < argb.width(); ++x) {
            const QRgb p = argb.pixel(x, y);
            // Ink is any pixel whose summed RGB distance from the background exceeds 60:
            // (230,230,230) differs by 75 from white and counts, (240,240,240) differs by 45 and
            // does not.
            if (std::abs(qRed(p) - qRed(background)) + std::abs(qGreen(p) - qGreen(background))
                    + std::abs(qBlue(p) - qBlue(background)) > 60)
                box |= QRect(x, y, 1, 1);
        }
    }
    // An empty rectangle when no pixel differs.
    return box;
}

// The ink (all but white) of the page's pixels lies in the image's ink box
// and the other way round, give or take a few pixels of font metrics: glyphs
// may differ between the two. `what` names what the page should have drawn.
void ExpectSameInkBox(const QImage& image, const QImage& page, const char* what)
{
    const QRect expected = InkBox(image, 0xFFFFFFFFu);
    const QRect actual = InkBox(page, 0xFFFFFFFFu);
    // Fatal on failure, which is why the callers wrap this in ASSERT_NO_FATAL_FAILURE to stop
    // their loop.
    ASSERT_FALSE(expected.isEmpty());
    ASSERT_FALSE(actual.isEmpty()) << "the page drew no " << what;
    // Together the two checks keep each edge of one box within 6 pixels of the other: image ink at
    // x 40..100 and page ink at 44..103 pass both ways.
    const int margin = 6;
    EXPECT_TRUE(expected.adjusted(-margin, -margin, margin, margin).contains(actual))
        << "page ink " << actual.x() << "," << actual.y() << " " << actual.width() << "x" << actual.height()
        << " image ink " << expected.x() << "," << expected.y() << " " << expected.width() << "x" << expected.height();
    EXPECT_TRUE(actual.adjusted(-margin, -margin, margin, margin).contains(expected))
        << "page ink " << actual.x() << "," << actual.y() << " " << actual.width() << "x" << actual.height()
        << " image ink " << expected.x() << "," << expected.y() << " " << expected.width() << "x" << expected.height();
}

} // namespace

TEST(BrowserExportText, JapaneseTextInksTheSameBoxes)
{
    const QString chromium = Chromium();
    if (chromium.isEmpty())
        GTEST_SKIP() << "chromium is not installed";
    // Each text item on its own canvas strip, so each box is checked alone.
    const struct { const char16_t* text; bool centred; } cases[] = {
        {u"日本語のテキスト", false},
        {u"図形エディタ\n二行目 ABC", true},
    };
    for (const auto& c : cases) {
        // A new canvas, page and temporary folder for each case.
        auto drawing = Canvas(360, 120, CCColorSpec::SolidColor(0xFFFFFFFFu));
        auto text = std::make_shared<CCTextItem>();
        text->InitForTool(0, CProfile());
        text->InsertText(QString::fromUtf16(c.text), false);
        // Moves the text so its bounds start at (40, 20), wherever InitForTool placed it.
        text->MoveBy(40 - text->GetBounds().x(), 20 - text->GetBounds().y());
        drawing->items.push_back(text);

        QTemporaryDir dir;
        const QString pagePath = dir.filePath(QStringLiteral("text.html"));
        ASSERT_TRUE(CHtmlExport::Export(*drawing, pagePath).written);
        const CBrowserResult browser = RenderInBrowser(pagePath, chromium);
        ASSERT_TRUE(browser.failure.isEmpty()) << browser.failure.toStdString();
        EXPECT_TRUE(browser.errors.isEmpty()) << browser.errors.toStdString();

        // Ink boxes rather than pixels are compared, since glyphs may differ between the two
        // renderers.
        ASSERT_NO_FATAL_FAILURE(ExpectSameInkBox(CImageExport::Render(*drawing), browser.pixels, "text"));
    }
}

TEST(BrowserExportText, LabelsInkTheSameBoxesAsInTheImage)
{
    const QString chromium = Chromium();
    if (chromium.isEmpty())
        GTEST_SKIP() << "chromium is not installed";
    // A shape without fill or outline shows its label alone: wrapped
    // Japanese, Latin words, and both turned with the shape.
    const struct { const char16_t* text; float degrees; } cases[] = {
        {u"承認待ちの書類があります", 0.0f},
        {u"alpha beta gamma delta", 0.0f},
        {u"承認待ち review", 30.0f},
    };
    for (const auto& c : cases) {
        // Failures name the case by its text.
        SCOPED_TRACE(QString::fromUtf16(c.text).toStdString());
        auto drawing = Canvas(360, 200, CCColorSpec::SolidColor(0xFFFFFFFFu));
        // No fill, no outline and zero line width, so only the label inks; the third case turns
        // the shape and its label by 30°.
        drawing->items.push_back(Labelled(CExportRectItem::Make(QRectF(100, 40, 120, 110), CCColorSpec::SolidColor(0), 0,
                                                                0.0f, c.degrees),
                                          c.text));
        QTemporaryDir dir;
        const QString pagePath = dir.filePath(QStringLiteral("label.html"));
        ASSERT_TRUE(CHtmlExport::Export(*drawing, pagePath).written);
        const CBrowserResult browser = RenderInBrowser(pagePath, chromium);
        ASSERT_TRUE(browser.failure.isEmpty()) << browser.failure.toStdString();
        EXPECT_TRUE(browser.errors.isEmpty()) << browser.errors.toStdString();
        ASSERT_NO_FATAL_FAILURE(ExpectSameInkBox(CImageExport::Render(*drawing), browser.pixels, "label"));
    }
}

TEST(BrowserExportName, PageWithQuotesAndMarkupInItsNameStillDraws)
{
    const QString chromium = Chromium();
    if (chromium.isEmpty())
        GTEST_SKIP() << "chromium is not installed";
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("sources"));
    QDir().mkpath(folder);
    auto drawing = Canvas(40, 30, CCColorSpec::SolidColor(0xFF00FF00u));
    drawing->items.push_back(CExportPictureItem::Make(QRectF(4.5, 4.5, 24, 16), WritePicture(folder, QStringLiteral("p.png"))));
    // The file name holds an apostrophe, quotes, markup, an ampersand, a backslash and "<script>",
    // all of which reach the exported page's name.
    const QString pagePath = dir.filePath(QStringLiteral("it's \"<b>\" & \\ <script>.html"));
    ASSERT_TRUE(CHtmlExport::Export(*drawing, pagePath).written);

    const CBrowserResult browser = RenderInBrowser(pagePath, chromium);
    ASSERT_TRUE(browser.failure.isEmpty()) << browser.failure.toStdString();
    EXPECT_TRUE(browser.errors.isEmpty()) << browser.errors.toStdString();
    ASSERT_EQ(browser.pixels.size(), QSize(40, 30));
    // (35, 25) lies outside the picture (4.5..28.5 × 4.5..20.5), so it is the green background
    // only if the page's script drew on the canvas.
    EXPECT_EQ(browser.pixels.pixel(35, 25), 0xFF00FF00u);   // the script found its canvas
    EXPECT_GE(AgreeingShare(browser.pixels, CImageExport::Render(*drawing), 40), 0.99);
}

// A translucent stop between two opaque ones: the picture and the page blend
// through it alike (the page's canvas interpolates straight colour
// components, so the picture must too), with no band of differing pixels.
TEST(BrowserExportGradient, TranslucentStopInterpolatesAsThePageDoes)
{
    const QString chromium = Chromium();
    if (chromium.isEmpty())
        GTEST_SKIP() << "chromium is not installed";
    auto drawing = Canvas(240, 200, CCColorSpec::SolidColor(0xFFFFFFFFu));
    // Opaque red, half-transparent green at the middle, opaque blue, turned by 25°.
    drawing->items.push_back(CExportRectItem::Make(
        QRectF(30, 40, 180, 120), Gradient(0, {{0.0f, 0xFFFF0000u}, {0.5f, 0x8000FF00u}, {1.0f, 0xFF0000FFu}}), 0, 0,
        25.0f));
    QTemporaryDir dir;
    const QString pagePath = dir.filePath(QStringLiteral("gradient.html"));
    ASSERT_TRUE(CHtmlExport::Export(*drawing, pagePath).written);
    const CBrowserResult browser = RenderInBrowser(pagePath, chromium);
    ASSERT_TRUE(browser.failure.isEmpty()) << browser.failure.toStdString();
    const QImage expected = CImageExport::Render(*drawing);
    // The sizes must match before AgreeingShare can compare pixel by pixel.
    ASSERT_EQ(browser.pixels.size(), expected.size());
    // A tight tolerance: the bands of a different interpolation differ by
    // far more than rounding does.
    EXPECT_GE(AgreeingShare(browser.pixels, expected, 6), 0.99);
}
