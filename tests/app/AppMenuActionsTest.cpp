/*
 * Checks that the shared menu handlers hold the stop-all action and that handling it, with no run
 * going on, sets both stop flags.
 */
#include "app/App.h"
#include "app/MainMenuBar.h"

#include <gtest/gtest.h>

TEST(AppMenuActions, StopProcessingAllFilesSetsBothFlagsWithNoRunGoingOn)
{
    // Qt needs argc and argv to stay valid while the application object lives, so they are static.
    static int argc = 1;
    static char name[] = "app_menu_tests";
    static char* argv[] = {name, nullptr};
    App app(argc, argv);

    MenuHandlers& handlers = MainMenuBar::Shared().ApplicationHandlers();
    ASSERT_TRUE(handlers.Has("EditStopProcesingAllFiles"));
    ASSERT_TRUE(handlers.Has("EditAboutQuimbrel"));
    EXPECT_FALSE(app.runFlags.shouldStopProcessingAllFiles.load());
    EXPECT_TRUE(handlers.Handle("EditStopProcesingAllFiles", 0));
    EXPECT_TRUE(app.runFlags.shouldStopProcessingCurrentFile.load());
    EXPECT_TRUE(app.runFlags.shouldStopProcessingAllFiles.load());
}
