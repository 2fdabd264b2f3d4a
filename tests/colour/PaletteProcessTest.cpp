// The shared palette between two real instances, each with an open colour
// dialog in its main window (the colour dialog driver).
#include <QTemporaryDir>
#include <gtest/gtest.h>

// The shared instance helper, starting the colour dialog driver.
#define PLEXA_INSTANCE_DRIVER_PATH PLEXA_COLOUR_DRIVER_PATH
#include "../app/InstanceProcess.h"

using plexa::test::Instance;

TEST(PaletteProcess, AnEntryAddedInOneInstanceShowsInTheOthersOpenDialogOnce)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    Instance first(home);
    Instance second(home);

    // The built-in 14 colours, then the dialog's colour appended as the 15th.
    first.Send("add");
    EXPECT_TRUE(second.WaitFor(QStringLiteral("refreshed 15 #FF123456")));
    EXPECT_TRUE(first.WaitFor(QStringLiteral("refreshed 15 #FF123456")));

    // And back: when the first instance has seen the second one's edit, any
    // second refresh of its own edit would have arrived before it.
    second.Send("add");
    EXPECT_TRUE(first.WaitFor(QStringLiteral("refreshed 16 #FF123456")));
    EXPECT_TRUE(second.WaitFor(QStringLiteral("refreshed 16 #FF123456")));
    first.Quit();
    second.Quit();
    EXPECT_EQ(first.Count(QStringLiteral("refreshed 15 #FF123456")), 1);
    EXPECT_EQ(first.Count(QStringLiteral("refreshed 16 #FF123456")), 1);
    EXPECT_EQ(second.Count(QStringLiteral("refreshed 15 #FF123456")), 1);
    EXPECT_EQ(second.Count(QStringLiteral("refreshed 16 #FF123456")), 1);
}
