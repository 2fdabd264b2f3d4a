#pragma once

#include <QList>
#include <QRect>
#include <QString>
#include <optional>

class CProfile;

// Where the main window was and how big its property side was, kept in the
// "Frame" section (and in a recovery snapshot). The rectangle is the normal
// (not maximized) window rectangle with exclusive right and bottom edges.
struct CFramePlacement
{
    int left = -1;
    int top = -1;
    int right = -1;
    int bottom = -1;
    bool iconic = false;
    bool maximized = false;
    int propertyWidth = -1;    // width of the property side
    int propertyHeight = -1;   // height of the property view under the item list

    // Coordinates are kept within ±kCoordinateLimit when read (settings and
    // snapshots are untrusted), so that rectangle arithmetic cannot overflow.
    static constexpr int kCoordinateLimit = 1 << 20;

    QRect NormalRect() const { return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)); }
    void SetNormalRect(const QRect& rect);
    // The coordinates clamped to ±kCoordinateLimit.
    CFramePlacement Bounded() const;

    // Empty when the section was never written ("Initialized" missing or 0).
    static std::optional<CFramePlacement> Load(const CProfile& profile);
    void Save(CProfile& profile) const;

    bool operator==(const CFramePlacement&) const = default;
};

// The placement arithmetic of the main window, apart from any widget.
namespace CFramePlacementRules {

// The screen `window` is on, or nearest to: the one holding its centre, else
// the one closest to it. -1 without screens.
int NearestScreen(const QRect& window, const QList<QRect>& screens);

// A restored window's outer rectangle (caption included; `captionHeight`
// pixels of caption at its top) placed so that its caption lies on a screen:
// kept as it is when at least kMinCaptionOnScreen pixels of the caption (or
// the whole caption, when narrower) are on one screen with the caption's top
// at most `allowance` above that screen's top; otherwise made no larger than
// the nearest screen and moved inside it. The rectangle as it is without
// screens.
constexpr int kMinCaptionOnScreen = 100;
QRect KeepCaptionOnScreen(const QRect& window, const QList<QRect>& screens, int captionHeight, int allowance);

// A recovered window's rectangle that would lie exactly where the started
// editor's window (`started`) lies is moved by `step` pixels right and down,
// or left and up when that keeps it on `screen` better; any other rectangle
// stays as it is.
QRect AvoidCovering(const QRect& recovered, const QRect& started, const QRect& screen, int step);

// The window's rectangle on a first start (nothing stored yet): three
// quarters of the screen's available area each way, at least 640 x 480 where
// the screen allows, centred on it.
QRect FirstStartRect(const QRect& screen);

// Sizes of two splitter panes sharing `total` pixels so that the second one
// gets `second` (kept within 0 … total).
QList<int> SizesGivingSecond(int total, int second);
// The same with the first pane getting `first`.
QList<int> SizesGivingFirst(int total, int first);

} // namespace CFramePlacementRules

// The main window's caption: the document title, "(自動修復)" for a drawing
// recovered and not saved since, " *" while modified, then " - プレクサ".
namespace CFrameCaption {

inline const QString kApplicationName = QStringLiteral("プレクサ");

QString Build(const QString& documentTitle, bool recovered, bool modified);
// The title a project path gives in the caption: its file name without the
// project extension ("plan" for ".../plan.PlexaProject"); "無題" without a path.
QString DocumentTitle(const QString& pathName);
// Without a document only the application name.
inline QString WithoutDocument() { return kApplicationName; }

} // namespace CFrameCaption
