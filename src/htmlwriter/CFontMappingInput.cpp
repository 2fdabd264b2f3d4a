#include "CFontMappingInput.h"

#include "platform/CProfile.h"

namespace CFontMappingInput {

namespace {
const QString kSection = QStringLiteral("FontMapping");
const QString kProperty = QStringLiteral("font-family");
} // namespace

QString Normalize(const QString& typed)
{
    if (!typed.startsWith(kProperty, Qt::CaseSensitive))
        return typed;
    QString rest = typed.mid(kProperty.size());
    if (rest.startsWith(u':'))
        rest = rest.mid(1).trimmed();
    return rest;
}

QString StoredFamily(const CProfile& profile, const QString& face)
{
    return profile.GetString(kSection, face);
}

void Store(CProfile& profile, const QString& face, const QString& typed)
{
    const QString family = Normalize(typed);
    if (family.isEmpty())
        profile.DeleteValue(kSection, face);
    else
        profile.WriteString(kSection, face, family);
}

} // namespace CFontMappingInput
