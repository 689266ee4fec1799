/*
 * Checks where DataFolder places the data folder, how it creates and dates it, and how its shared
 * default is swapped. Locate works from its argument and the environment, so those tests set the
 * variables through ScopedEnv first; the tests that touch the disk work below a TempFolder. The
 * default is shared by the whole process, so the test that changes it puts the previous one back.
 */
#include "engine/platform/DataFolder.h"

#include <gtest/gtest.h>

#include "engine/ScopedEnv.h"
#include "engine/TempFolder.h"
#include "engine/core/Log.h"

using engine::DataFolder;
using testsupport::ScopedEnv;
using testsupport::TempFolder;

TEST(DataFolder, LocatesTheFolderFromTheOptionThenXdgThenHome) {
    struct Case {
        const char* option;
        const char* xdg;
        const char* home;
        const char* expected;
    };
    // Each row gives the inputs and the path that must win. An option is taken as it stands, even
    // a relative one, while the XDG value gets "wobble" appended: "/xdg" becomes "/xdg/wobble".
    const Case cases[] = {
        {"/data/given", "/xdg", "/home/u", "/data/given"},
        {"relative/dir", "/xdg", "/home/u", "relative/dir"},
        {"", "/xdg", "/home/u", "/xdg/wobble"},
        {"", "not/absolute", "/home/u", "/home/u/.local/share/wobble"},  // relative XDG values are ignored
        {"", "", "/home/u", "/home/u/.local/share/wobble"},
        {"", nullptr, "/home/u", "/home/u/.local/share/wobble"},
        {"", nullptr, nullptr, "wobble-data"},
    };
    for (const Case& c : cases) {
        ScopedEnv env;
        // A null pointer stands for an unset variable and "" for one that is set but empty; both
        // must fall through to HOME.
        env.Set("XDG_DATA_HOME", c.xdg);
        env.Set("HOME", c.home);
        EXPECT_EQ(DataFolder::Locate(c.option), std::filesystem::path(c.expected))
            << "option=" << c.option << " xdg=" << (c.xdg ? c.xdg : "(unset)");
    }
}

TEST(DataFolder, IsCreatedOnDemandAndTellsWhenItWasCreated) {
    TempFolder dir;
    const DataFolder folder(dir / "nested" / "wobble");
    // Before the folder exists there is no time to give, and asking must not create it.
    EXPECT_FALSE(folder.CreationTime().has_value());
    const auto before = std::chrono::system_clock::now();
    ASSERT_TRUE(folder.EnsureCreated());
    ASSERT_TRUE(folder.EnsureCreated());  // already there
    EXPECT_TRUE(std::filesystem::is_directory(folder.Path()));
    const auto created = folder.CreationTime();
    ASSERT_TRUE(created.has_value());
    // File-system clocks are coarser than the system clock; allow a little slack.
    EXPECT_GE(*created, before - std::chrono::seconds(2));
    EXPECT_LE(*created, std::chrono::system_clock::now() + std::chrono::seconds(2));
}

TEST(DataFolder, ReportsWhyACreationTimeOrTheFolderIsNotAvailable) {
    TempFolder dir;
    std::string error;
    EXPECT_FALSE(DataFolder::CreationTimeOf(dir / "missing", &error).has_value());
    EXPECT_NE(error.find("missing"), std::string::npos) << error;

    TempFolder::WriteFile(dir / "plain-file", "x");
    // The capture has to exist before EnsureCreated runs, since the reason for this failure goes
    // to the log and not to an error argument.
    engine::LogCapture log;
    EXPECT_FALSE(DataFolder(dir / "plain-file").EnsureCreated());
    EXPECT_TRUE(log.Contains(engine::LogType::Error, (dir / "plain-file").string()));
}

TEST(DataFolder, TheDefaultIsReplaceable) {
    TempFolder dir;
    auto previous = DataFolder::SetDefault(std::make_shared<const DataFolder>(dir.Path()));
    EXPECT_EQ(DataFolder::Default().Path(), dir.Path());
    // Null drops the installed folder, so the next Default() works out its path from the
    // environment. XDG_DATA_HOME is therefore set before that call.
    DataFolder::SetDefault(nullptr);
    {
        ScopedEnv env("XDG_DATA_HOME", "/somewhere");
        EXPECT_EQ(DataFolder::Default().Path(), std::filesystem::path("/somewhere/wobble"));
    }
    DataFolder::SetDefault(previous);
}
