#include "engine/core/AtomicFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "engine/FileSizeLimit.h"
#include "engine/TempFolder.h"

using engine::AtomicFile;
using testsupport::TempFolder;

using testsupport::FileSizeLimit;

TEST(AtomicFile, WritesANewFileAndReplacesAnOldOneLeavingNoTemporary) {
    TempFolder dir;
    const auto file = dir / "data.json";
    std::string error;
    ASSERT_TRUE(AtomicFile::Write(file, "first", error)) << error;
    EXPECT_EQ(TempFolder::ReadFile(file), "first");
    ASSERT_TRUE(AtomicFile::Write(file, "second, longer contents", error)) << error;
    EXPECT_EQ(TempFolder::ReadFile(file), "second, longer contents");
    ASSERT_TRUE(AtomicFile::Write(file, "", error)) << error;
    EXPECT_EQ(TempFolder::ReadFile(file), "");
    EXPECT_FALSE(std::filesystem::exists(AtomicFile::TemporaryPathFor(file)));
}

TEST(AtomicFile, AStrayTemporaryFromACrashDoesNotHarmTheFileAndIsReplaced) {
    TempFolder dir;
    const auto file = dir / "data.json";
    TempFolder::WriteFile(file, "good old contents");
    // A crash half-way through the last write left this behind.
    TempFolder::WriteFile(AtomicFile::TemporaryPathFor(file), "{\"half\": \"writ");
    EXPECT_EQ(TempFolder::ReadFile(file), "good old contents");
    std::string error;
    ASSERT_TRUE(AtomicFile::Write(file, "new", error)) << error;
    EXPECT_EQ(TempFolder::ReadFile(file), "new");
    EXPECT_FALSE(std::filesystem::exists(AtomicFile::TemporaryPathFor(file)));
}

TEST(AtomicFile, AFullDiskMidWriteKeepsTheOldFileAndRemovesThePartialTemporary) {
    TempFolder dir;
    const auto file = dir / "data.json";
    TempFolder::WriteFile(file, "old");
    const std::string big(64 * 1024, 'x');
    std::string error;
    {
        FileSizeLimit limit(1000);
        EXPECT_FALSE(AtomicFile::Write(file, big, error));
    }
    EXPECT_NE(error.find("writing"), std::string::npos) << error;
    EXPECT_NE(error.find(AtomicFile::TemporaryPathFor(file).string()), std::string::npos) << error;
    EXPECT_EQ(TempFolder::ReadFile(file), "old");
    EXPECT_FALSE(std::filesystem::exists(AtomicFile::TemporaryPathFor(file)));
    // Room again: the same write goes through.
    ASSERT_TRUE(AtomicFile::Write(file, big, error)) << error;
    EXPECT_EQ(TempFolder::ReadFile(file), big);
}

TEST(AtomicFile, FailsWithAReasonWhenTheTemporaryCannotBeMadeOrTheFolderIsMissing) {
    TempFolder dir;
    const auto file = dir / "data.json";
    TempFolder::WriteFile(file, "old");
    // Something that is not a file sits where the temporary goes.
    std::filesystem::create_directories(AtomicFile::TemporaryPathFor(file) / "inside");
    std::string error;
    EXPECT_FALSE(AtomicFile::Write(file, "new", error));
    EXPECT_NE(error.find("creating"), std::string::npos) << error;
    EXPECT_EQ(TempFolder::ReadFile(file), "old");

    error.clear();
    EXPECT_FALSE(AtomicFile::Write(dir / "missing" / "data.json", "x", error));
    EXPECT_NE(error.find("missing"), std::string::npos) << error;
}

// A link to the file is followed: the file it names gets the new contents and the link
// stays a link (replacing it would quietly cut the two apart).
TEST(AtomicFile, ALinkIsFollowedAndStaysALink) {
    TempFolder dir;
    const auto real = dir / "real.json";
    const auto link = dir / "data.json";
    TempFolder::WriteFile(real, "old");
    std::filesystem::create_symlink("real.json", link);
    std::string error;
    ASSERT_TRUE(AtomicFile::Write(link, "new", error)) << error;
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(TempFolder::ReadFile(real), "new");
    EXPECT_FALSE(std::filesystem::exists(dir / "data.json.tmp"));
    EXPECT_FALSE(std::filesystem::exists(dir / "real.json.tmp"));
}

// Something that is not a regular file is never replaced by one, and a FIFO squatting
// on the temporary name fails the write at once instead of waiting for a reader.
TEST(AtomicFile, NeverReplacesWhatIsNotARegularFileAndNeverWaitsOnAFifo) {
    TempFolder dir;
    const auto fifo = dir / "data.json";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string error;
    EXPECT_FALSE(AtomicFile::Write(fifo, "new", error));
    EXPECT_NE(error.find("a FIFO"), std::string::npos) << error;
    EXPECT_EQ(std::filesystem::status(fifo).type(), std::filesystem::file_type::fifo);

    const auto file = dir / "other.json";
    TempFolder::WriteFile(file, "old");
    ASSERT_EQ(::mkfifo(AtomicFile::TemporaryPathFor(file).c_str(), 0600), 0);
    error.clear();
    EXPECT_FALSE(AtomicFile::Write(file, "new", error));
    EXPECT_NE(error.find("creating"), std::string::npos) << error;
    EXPECT_EQ(TempFolder::ReadFile(file), "old");
}
