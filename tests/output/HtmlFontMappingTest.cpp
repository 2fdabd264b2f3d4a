/*
 * Checks how a face name becomes a CSS font-family value for the HTML page. A string stored under
 * the profile's FontMapping section is returned as it stands. Without such an entry, FamilyFor
 * falls back to AutomaticFamilyFor, which quotes names that contain spaces and adds a generic
 * family.
 */
#include "htmlwriter/CHtmlFontMapping.h"
#include "platform/CProfile.h"

#include <QFontDatabase>
#include <QStringList>
#include <gtest/gtest.h>

TEST(HtmlFontMapping, UserMappingWinsOverTheMeasuredFamily)
{
    CProfile profile;
    profile.WriteString(QStringLiteral("FontMapping"), QStringLiteral("Mapped Face"),
                        QStringLiteral("'Yu Gothic', sans-serif"));
    EXPECT_EQ(CHtmlFontMapping::FamilyFor(QStringLiteral("Mapped Face"), profile),
              QStringLiteral("'Yu Gothic', sans-serif"));
    // Removing the section removes the override, so the same face must now give exactly what the
    // automatic path gives, whatever fonts the machine has.
    profile.DeleteSection(QStringLiteral("FontMapping"));
    EXPECT_EQ(CHtmlFontMapping::FamilyFor(QStringLiteral("Mapped Face"), profile),
              CHtmlFontMapping::AutomaticFamilyFor(QStringLiteral("Mapped Face")));
}

TEST(HtmlFontMapping, AutomaticFamilyQuotesSpacedNamesAndClassifiesTheFace)
{
    const QStringList families = QFontDatabase::families();
    // The generic family depends on the fonts the machine reports, so without both DejaVu faces
    // these expectations cannot hold and the test skips.
    if (!families.contains(QStringLiteral("DejaVu Sans Mono")) || !families.contains(QStringLiteral("DejaVu Sans")))
        GTEST_SKIP() << "DejaVu fonts are not installed";
    EXPECT_EQ(CHtmlFontMapping::AutomaticFamilyFor(QStringLiteral("DejaVu Sans Mono")),
              QStringLiteral("'DejaVu Sans Mono',monospace"));
    // Georgia is not looked up in the installed list; it contains no space, so it is expected
    // unquoted.
    EXPECT_EQ(CHtmlFontMapping::AutomaticFamilyFor(QStringLiteral("Georgia")), QStringLiteral("Georgia,serif"));
    EXPECT_EQ(CHtmlFontMapping::AutomaticFamilyFor(QStringLiteral("DejaVu Sans")),
              QStringLiteral("'DejaVu Sans',sans-serif"));
}
