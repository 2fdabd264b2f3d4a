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
    // (Waiting on the sender first also hands it the order.)
    const QString fifteen = QStringLiteral("refreshed 15 #FF123456");
    const QString sixteen = QStringLiteral("refreshed 16 #FF123456");
    first.Send("add");
    EXPECT_TRUE(first.WaitFor(fifteen));
    EXPECT_TRUE(second.WaitFor(fifteen));

    // And back: by the time the first instance has seen the second one's
    // edit, a second refresh for its own edit would have come before it.
    second.Send("add");
    EXPECT_TRUE(second.WaitFor(sixteen));
    EXPECT_TRUE(first.WaitFor(sixteen));
    first.Quit();
    second.Quit();
    for (Instance* instance : {&first, &second}) {
        EXPECT_EQ(instance->Count(fifteen), 1);
        EXPECT_EQ(instance->Count(sixteen), 1);
    }
}
