/*
 * Turns what the user typed for a face into the stored family text, and reads and writes it in the
 * FontMapping section under an escaped value name. Store runs Normalize and then writes, or
 * deletes on an empty result; StoredFamily reads with the same key.
 */
#include "CFontMappingInput.h"

#include "platform/CProfile.h"

namespace CFontMappingInput {

namespace {
const QString kSection = QStringLiteral("FontMapping");
const QString kProperty = QStringLiteral("font-family");
} // namespace

QString Normalize(const QString& typed)
{
    // The match is case-sensitive: "Font-Family: Arial" is stored as typed.
    if (!typed.startsWith(kProperty, Qt::CaseSensitive))
        return typed;
    QString rest = typed.mid(kProperty.size());
    // "font-family: Arial " becomes "Arial". Without a colon, "font-familyArial" leaves "Arial"
    // with nothing trimmed.
    if (rest.startsWith(u':'))
        rest = rest.mid(1).trimmed();
    return rest;
}

QString KeyFor(const QString& face)
{
    QString key;
    key.reserve(face.size());
    for (const QChar c : face) {
        // "A/B" becomes "A%2FB", while a face really named "A%2FB" becomes "A%252FB", so the two
        // keys stay apart.
        if (c == u'%')
            key += QStringLiteral("%25");
        else if (c == u'/')
            key += QStringLiteral("%2F");
        else if (c == u'\\')
            key += QStringLiteral("%5C");
        else
            key += c;
    }
    return key;
}

QString StoredFamily(const CProfile& profile, const QString& face)
{
    return profile.GetString(kSection, KeyFor(face));
}

void Store(CProfile& profile, const QString& face, const QString& typed)
{
    const QString family = Normalize(typed);
    if (family.isEmpty())
        profile.DeleteValue(kSection, KeyFor(face));
    else
        profile.WriteString(kSection, KeyFor(face), family);
}

} // namespace CFontMappingInput
