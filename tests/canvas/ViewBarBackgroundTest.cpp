#include "canvas/CPlexaViewBar.h"
#include "colour/CCheckerBackground.h"
#include "platform/CWindowNotice.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QIcon>
#include <gtest/gtest.h>

namespace {

QImage Sample(const QComboBox* combo, int index)
{
    return combo->itemIcon(index).pixmap(QSize(8, 8)).toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

// The background list shows a checker sample of every preset and draws them
// again when the list is refilled.
TEST(PlexaViewBarBackground, EachPresetShowsItsCheckerAndARefillRedrawsIt)
{
    auto background = std::make_shared<CCheckerBackground>();
    background->presets = {{QStringLiteral("明"), QColor(0xF5, 0xF5, 0xF5), QColor(0xEB, 0xEB, 0xEB)},
                           {QStringLiteral("暗"), QColor(0x40, 0x40, 0x40), QColor(0x36, 0x36, 0x36)}};
    CPlexaViewBar bar(background);
    QComboBox* combo = bar.BackgroundCombo();
    ASSERT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->itemText(1), QStringLiteral("暗"));
    QImage dark = Sample(combo, 1);
    ASSERT_EQ(dark.size(), QSize(8, 8));
    EXPECT_EQ(dark.pixel(0, 0), qRgb(0x40, 0x40, 0x40));
    EXPECT_EQ(dark.pixel(5, 0), qRgb(0x36, 0x36, 0x36));

    background->presets[1].first = QColor(0x80, 0x00, 0x00);
    CWindowNotice::CBackgroundChanged notice(true);
    QCoreApplication::sendEvent(&bar, &notice);
    EXPECT_EQ(Sample(combo, 1).pixel(0, 0), qRgb(0x80, 0x00, 0x00));
}

// A preset name from the settings may be any length: the bar keeps the width
// it has with the built-in names, and the whole name is the entry's tip.
TEST(PlexaViewBarBackground, AnOverlongPresetNameDoesNotWidenTheBar)
{
    auto background = std::make_shared<CCheckerBackground>();
    background->presets = {{QStringLiteral("明"), QColor(0xF5, 0xF5, 0xF5), QColor(0xEB, 0xEB, 0xEB)}};
    CPlexaViewBar usual(background);
    const int usualWidth = usual.sizeHint().width();

    const QString overlong = QString(3000, QChar(u'長'));
    auto longer = std::make_shared<CCheckerBackground>();
    longer->presets = {{overlong, QColor(0xF5, 0xF5, 0xF5), QColor(0xEB, 0xEB, 0xEB)}};
    CPlexaViewBar bar(longer);
    EXPECT_EQ(bar.sizeHint().width(), usualWidth);
    EXPECT_EQ(bar.minimumSizeHint().width(), usual.minimumSizeHint().width());
    EXPECT_EQ(bar.BackgroundCombo()->itemData(0, Qt::ToolTipRole).toString(), overlong);
}
