/*
 * Saves and loads the main window's placement in the profile's "Frame" section and holds the
 * widget-free geometry used when restoring it, along with the caption text. Load gives nothing
 * until Save has written "Initialized", and everything it reads passes through Bounded.
 * KeepCaptionOnScreen relies on NearestScreen to pull a stray window back, and AvoidCovering
 * shifts a recovered window off the started one.
 */
#include "CFramePlacement.h"

#include "platform/CProfile.h"

#include <QFileInfo>
#include <algorithm>
#include <limits>

namespace {
const QString kSection = QStringLiteral("Frame");
}

void CFramePlacement::SetNormalRect(const QRect& rect)
{
    left = rect.left();
    top = rect.top();
    // QRect's right() is inclusive, so the exclusive edge is left + width: x 10 width 100 stores
    // 110, and NormalRect turns it back into right() 109.
    right = rect.left() + rect.width();
    bottom = rect.top() + rect.height();
}

CFramePlacement CFramePlacement::Bounded() const
{
    const auto bound = [](int v) { return std::clamp(v, -kCoordinateLimit, kCoordinateLimit); };
    CFramePlacement p = *this;
    p.left = bound(left);
    p.top = bound(top);
    p.right = bound(right);
    p.bottom = bound(bottom);
    // The lower bound -1 keeps the "not stored" value of the property sizes.
    p.propertyWidth = std::clamp(propertyWidth, -1, kCoordinateLimit);
    p.propertyHeight = std::clamp(propertyHeight, -1, kCoordinateLimit);
    return p;
}

std::optional<CFramePlacement> CFramePlacement::Load(const CProfile& profile)
{
    if (profile.GetInt(kSection, QStringLiteral("Initialized"), 0) == 0)
        return std::nullopt;
    CFramePlacement p;
    p.left = profile.GetInt(kSection, QStringLiteral("Left"), -1);
    p.top = profile.GetInt(kSection, QStringLiteral("Top"), -1);
    p.right = profile.GetInt(kSection, QStringLiteral("Right"), -1);
    p.bottom = profile.GetInt(kSection, QStringLiteral("Bottom"), -1);
    // Only values above 0 count; a missing key reads -1 and gives false.
    p.iconic = profile.GetInt(kSection, QStringLiteral("Iconic"), -1) > 0;
    p.maximized = profile.GetInt(kSection, QStringLiteral("Maximized"), -1) > 0;
    p.propertyWidth = profile.GetInt(kSection, QStringLiteral("PropertyWidth"), -1);
    p.propertyHeight = profile.GetInt(kSection, QStringLiteral("PropertyHeight"), -1);
    return p.Bounded();
}

void CFramePlacement::Save(CProfile& profile) const
{
    profile.WriteInt(kSection, QStringLiteral("Initialized"), 1);
    profile.WriteInt(kSection, QStringLiteral("Left"), left);
    profile.WriteInt(kSection, QStringLiteral("Top"), top);
    profile.WriteInt(kSection, QStringLiteral("Right"), right);
    profile.WriteInt(kSection, QStringLiteral("Bottom"), bottom);
    profile.WriteInt(kSection, QStringLiteral("Iconic"), iconic ? 1 : 0);
    profile.WriteInt(kSection, QStringLiteral("Maximized"), maximized ? 1 : 0);
    profile.WriteInt(kSection, QStringLiteral("PropertyWidth"), propertyWidth);
    profile.WriteInt(kSection, QStringLiteral("PropertyHeight"), propertyHeight);
}

namespace CFramePlacementRules {

int NearestScreen(const QRect& window, const QList<QRect>& screens)
{
    const QPoint centre = window.center();
    int best = -1;
    qint64 bestDistance = std::numeric_limits<qint64>::max();
    for (int i = 0; i < screens.size(); ++i) {
        const QRect& s = screens.at(i);
        // A screen holding the centre wins at once, the first such in list order.
        if (s.contains(centre))
            return i;
        // The gap is zero inside the screen's span, otherwise the distance to the nearer edge;
        // centre x 2000 beside a screen 0…1919 gives 81. qint64 keeps the squares from
        // overflowing.
        const qint64 dx = std::max({s.left() - centre.x(), 0, centre.x() - s.right()});
        const qint64 dy = std::max({s.top() - centre.y(), 0, centre.y() - s.bottom()});
        const qint64 distance = dx * dx + dy * dy;
        // Strictly smaller keeps the earlier screen on a tie.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return best;
}

QRect KeepCaptionOnScreen(const QRect& window, const QList<QRect>& screens, int captionHeight, int allowance)
{
    if (screens.isEmpty() || window.isEmpty())
        return window;
    const int caption = std::max(captionHeight, 1);
    // A window narrower than the minimum needs its whole width on screen: width 60 asks for 60.
    const int wanted = std::min(kMinCaptionOnScreen, window.width());
    for (const QRect& screen : screens) {
        const int visible = std::min(window.right(), screen.right()) - std::max(window.left(), screen.left()) + 1;
        if (visible >= wanted && window.top() >= screen.top() - allowance
            && window.top() + caption - 1 <= screen.bottom())
            return window;
    }
    // The list is not empty here, so NearestScreen gives an index; max keeps it at 0 or above.
    const int nearest = std::max(NearestScreen(window, screens), 0);
    const QRect& screen = screens.at(nearest);
    QRect placed(window.topLeft(), QSize(std::min(window.width(), screen.width()),
                                         std::min(window.height(), screen.height())));
    // The size is cut to the screen first, so the clamp's upper bound is never below its lower
    // one; a window 800 wide at x 1500 on a screen 0…1919 moves to 1120.
    placed.moveLeft(std::clamp(placed.left(), screen.left(), screen.right() - placed.width() + 1));
    placed.moveTop(std::clamp(placed.top(), screen.top(), screen.bottom() - placed.height() + 1));
    return placed;
}

QRect AvoidCovering(const QRect& recovered, const QRect& started, const QRect& screen, int step)
{
    if (recovered != started)
        return recovered;
    const QRect forward = recovered.translated(step, step);
    // An empty screen rectangle skips the check, and when neither shift fits the forward one is
    // used.
    if (screen.isEmpty() || screen.contains(forward))
        return forward;
    const QRect backward = recovered.translated(-step, -step);
    return screen.contains(backward) ? backward : forward;
}

QRect FirstStartRect(const QRect& screen)
{
    // A 1920 x 1080 screen gives 1440 x 810, an 800 x 600 screen gives 640 x 480, and a 600 x 400
    // screen caps it at 600 x 400.
    const QSize size(std::min(screen.width(), std::max(640, screen.width() * 3 / 4)),
                     std::min(screen.height(), std::max(480, screen.height() * 3 / 4)));
    QRect rect(QPoint(0, 0), size);
    rect.moveCenter(screen.center());
    return rect;
}

QList<int> SizesGivingSecond(int total, int second)
{
    // A negative total counts as 0; total 500 with second 700 gives {0, 500}.
    const int first = std::clamp(total - second, 0, std::max(total, 0));
    return {first, std::max(total, 0) - first};
}

QList<int> SizesGivingFirst(int total, int first)
{
    const int kept = std::clamp(first, 0, std::max(total, 0));
    return {kept, std::max(total, 0) - kept};
}

} // namespace CFramePlacementRules

namespace CFrameCaption {

QString DocumentTitle(const QString& pathName)
{
    if (pathName.isEmpty())
        return QStringLiteral("無題");
    QString name = QFileInfo(pathName).fileName();
    const QString extension = QStringLiteral(".PlexaProject");
    // The name must be longer than the extension, so a file called only ".PlexaProject" keeps its
    // name.
    if (name.size() > extension.size() && name.endsWith(extension, Qt::CaseInsensitive))
        name.chop(extension.size());
    return name;
}

QString Build(const QString& documentTitle, bool recovered, bool modified)
{
    QString caption = documentTitle;
    if (recovered)
        caption += QStringLiteral("(自動修復)");
    if (modified)
        caption += QStringLiteral(" *");
    // Example: "plan", not recovered, modified gives "plan * - プレクサ".
    return caption + QStringLiteral(" - ") + kApplicationName;
}

} // namespace CFrameCaption
