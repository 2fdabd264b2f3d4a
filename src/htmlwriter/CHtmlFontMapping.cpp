/*
 * Picks the CSS font-family text for a face. A stored user choice wins; otherwise the result is
 * the face name, quoted when it has a space, followed by a generic family guessed by measuring the
 * face. The automatic result is cached per face name in a static map, so each face is measured
 * only once.
 */
#include "CHtmlFontMapping.h"

#include "htmlwriter/CFontMappingInput.h"
#include "platform/CProfile.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <map>

namespace CHtmlFontMapping {

namespace {

QString GenericFamily(const QString& face)
{
    // The face is measured at 20 pixels against an off-screen image device.
    QImage device(100, 100, QImage::Format_ARGB32_Premultiplied);
    QFont font(face);
    font.setPixelSize(20);
    const QFontMetricsF metrics(font, &device);
    // Five W and five i are equally wide in a fixed-pitch face, so a ratio from 0.9 up to 1.1
    // means monospace. In a proportional face W is much wider, and the ratio is well above that.
    const double wide = metrics.boundingRect(QStringLiteral("WWWWW")).width();
    const double narrow = metrics.boundingRect(QStringLiteral("iiiii")).width();
    if (narrow > 0.0) {
        const double ratio = wide / narrow;
        if (ratio >= 0.9 && ratio < 1.1)
            return QStringLiteral("monospace");
    }
    static const char16_t* const kSerifNames[] = {u"Times New Roman", u"Garamond", u"Baskerville",
                                                  u"Georgia", u"Courier New", u"Century", u"明朝"};
    // Substring match, case-sensitive: any face containing one of these names counts as serif, but
    // only once it has not measured as monospace.
    for (const char16_t* name : kSerifNames) {
        if (face.contains(QString::fromUtf16(name), Qt::CaseSensitive))
            return QStringLiteral("serif");
    }
    return QStringLiteral("sans-serif");
}

} // namespace

QString AutomaticFamilyFor(const QString& face)
{
    static std::map<QString, QString> cache;
    const auto found = cache.find(face);
    if (found != cache.end())
        return found->second;
    // A name with a space is quoted: "Times New Roman" gives "'Times New Roman',serif" when it
    // measures proportional.
    const QString name = face.contains(QChar(u' ')) ? u'\'' + face + u'\'' : face;
    const QString family = name + u',' + GenericFamily(face);
    cache.emplace(face, family);
    return family;
}

QString FamilyFor(const QString& face, const CProfile& profile)
{
    const QString user = CFontMappingInput::StoredFamily(profile, face);
    if (!user.isEmpty())
        return user;
    return AutomaticFamilyFor(face);
}

} // namespace CHtmlFontMapping
