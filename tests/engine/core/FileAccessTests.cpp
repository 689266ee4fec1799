#include "engine/core/FileAccess.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "engine/FifoReader.h"
#include "engine/FileSizeLimit.h"
#include "engine/TempFolder.h"

using engine::FileAccess;
using testsupport::FifoReader;
using testsupport::FileSizeLimit;
using testsupport::TempFolder;
namespace fs = std::filesystem;

namespace {

fs::file_type TypeOf(const fs::path& p) { return fs::symlink_status(p).type(); }

}  // namespace

TEST(FileAccess, ReadsRegularFilesThroughLinksAndRefusesEverythingElseAtOnce) {
    TempFolder dir;
    TempFolder::WriteFile(dir / "a.json", "{}");
    fs::create_symlink("a.json", dir / "link.json");
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    fs::create_directories(dir / "folder");
    std::string text, error;
    ASSERT_TRUE(FileAccess::ReadFile(dir / "link.json", 100, text, error)) << error;
    EXPECT_EQ(text, "{}");

    struct Case {
        fs::path path;
        size_t limit;
        const char* reason;
    };
    const Case cases[] = {
        {dir / "fifo", 100, "is a FIFO, not a regular file"},  // opening it plainly would wait for a writer
        {dir / "folder", 100, "a folder"},
        {dir / "a.json", 1, "is 2 bytes, over the limit of 1"},
        {dir / "missing.json", 100, "No such file"},
    };
    for (const Case& c : cases) {
        error.clear();
        EXPECT_FALSE(FileAccess::ReadFile(c.path, c.limit, text, error)) << c.path;
        EXPECT_NE(error.find(c.path.string()), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

TEST(FileAccess, StreamsAreReadToTheirEndAndAFifoWithoutWriterReadsAsEmpty) {
    // A pipe, as a shell hands over <(generator): /proc/self/fd/N names its read end.
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    ASSERT_EQ(::write(fds[1], "line\n", 5), 5);
    ::close(fds[1]);
    std::string text, error;
    EXPECT_TRUE(FileAccess::ReadFileOrStream("/proc/self/fd/" + std::to_string(fds[0]), 100, text, error)) << error;
    ::close(fds[0]);
    EXPECT_EQ(text, "line\n");

    TempFolder dir;
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    EXPECT_TRUE(FileAccess::ReadFileOrStream(dir / "fifo", 100, text, error)) << error;
    EXPECT_EQ(text, "");

    // An endless stream stops at the limit.
    EXPECT_FALSE(FileAccess::ReadFileOrStream("/dev/zero", 1000, text, error));
    EXPECT_NE(error.find("longer than the limit of 1000 bytes"), std::string::npos) << error;
}

TEST(FileAccess, WritingFollowsLinksToTheFileTheyName) {
    TempFolder dir;
    TempFolder::WriteFile(dir / "real.json", "old");
    fs::create_symlink("real.json", dir / "hop.json");
    fs::create_symlink(dir / "hop.json", dir / "report.json");  // absolute, to a relative one
    std::string error;
    ASSERT_TRUE(FileAccess::WriteFile(dir / "report.json", "new", error)) << error;
    EXPECT_EQ(TempFolder::ReadFile(dir / "real.json"), "new");
    EXPECT_EQ(TypeOf(dir / "report.json"), fs::file_type::symlink);
    EXPECT_EQ(TypeOf(dir / "hop.json"), fs::file_type::symlink);

    // A link to a file not made yet: the file is made where it points.
    fs::create_symlink("later.json", dir / "dangling.json");
    ASSERT_TRUE(FileAccess::WriteFile(dir / "dangling.json", "made", error)) << error;
    EXPECT_EQ(TempFolder::ReadFile(dir / "later.json"), "made");
    EXPECT_EQ(TypeOf(dir / "dangling.json"), fs::file_type::symlink);

    fs::create_symlink("loop-b", dir / "loop-a");
    fs::create_symlink("loop-a", dir / "loop-b");
    EXPECT_FALSE(FileAccess::WriteFile(dir / "loop-a", "x", error));
    EXPECT_NE(error.find("symbolic links in a row"), std::string::npos) << error;
}

// A pipe someone reads (what /dev/stdout is under `| jq`) gets the bytes and stays a
// pipe; one that nobody reads is refused at once instead of waiting for ever.
TEST(FileAccess, AFifoIsWrittenToInPlaceWhenReadAndRefusedWhenNot) {
    TempFolder dir;
    const auto fifo = dir / "report.json";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string error;
    EXPECT_FALSE(FileAccess::WriteFile(fifo, "nobody", error));
    EXPECT_NE(error.find("is a FIFO that nobody reads"), std::string::npos) << error;
    EXPECT_LT(FileAccess::OpenForWriting(fifo, error), 0);

    FifoReader reader(fifo);
    ASSERT_TRUE(FileAccess::WriteFile(fifo, "{\"frames\": 1}\n", error)) << error;
    EXPECT_EQ(reader.Text(), "{\"frames\": 1}\n");
    EXPECT_EQ(TypeOf(fifo), fs::file_type::fifo);
    EXPECT_FALSE(fs::exists(dir / "report.json.tmp"));

    fs::create_directories(dir / "folder");
    EXPECT_FALSE(FileAccess::WriteFile(dir / "folder", "x", error));
    EXPECT_NE(error.find("a folder"), std::string::npos) << error;
}

// A device node is written to, never replaced by a regular file of the same name (as
// root, renaming over /dev/stdout did exactly that). The node here is a private copy
// of /dev/null; making one needs the right to, so without it the test is skipped.
TEST(FileAccess, ADeviceIsWrittenToAndNeverReplaced) {
    TempFolder dir;
    const auto node = dir / "null";
    if (::mknod(node.c_str(), S_IFCHR | 0600, makedev(1, 3)) != 0) GTEST_SKIP() << "cannot make a device node here";
    std::string error;
    ASSERT_TRUE(FileAccess::WriteFile(node, "report", error)) << error;
    EXPECT_EQ(TypeOf(node), fs::file_type::character);
    EXPECT_FALSE(fs::exists(dir / "null.tmp"));
    const int fd = FileAccess::OpenForWriting(node, error);
    EXPECT_GE(fd, 0) << error;
    if (fd >= 0) ::close(fd);
    EXPECT_EQ(TypeOf(node), fs::file_type::character);
}

TEST(FileAccess, OpeningForWritingEmptiesOnlyARegularFile) {
    TempFolder dir;
    TempFolder::WriteFile(dir / "rec.jsonl", "an old recording");
    std::string error;
    const int fd = FileAccess::OpenForWriting(dir / "rec.jsonl", error);
    ASSERT_GE(fd, 0) << error;
    int err = 0;
    EXPECT_TRUE(FileAccess::WriteAll(fd, "new", err));
    ::close(fd);
    EXPECT_EQ(TempFolder::ReadFile(dir / "rec.jsonl"), "new");
}

// A full disk part-way through a line takes the part back: the file ends with the
// last whole line, and the next append (with room again) goes on from there.
TEST(FileAccess, AnAppendThatDoesNotFitLeavesNoPartOfItBehind) {
    TempFolder dir;
    const auto file = dir / "events.jsonl";
    std::string error;
    ASSERT_TRUE(FileAccess::Append(file, "{\"event\": 1}\n", error)) << error;
    const std::string big = "{\"event\": \"" + std::string(8000, 'x') + "\"}\n";
    {
        FileSizeLimit limit(4096);
        EXPECT_FALSE(FileAccess::Append(file, big, error));
    }
    EXPECT_NE(error.find(file.string()), std::string::npos) << error;
    EXPECT_NE(error.find("nothing of it was kept"), std::string::npos) << error;
    EXPECT_EQ(TempFolder::ReadFile(file), "{\"event\": 1}\n");
    ASSERT_TRUE(FileAccess::Append(file, "{\"event\": 2}\n", error)) << error;
    EXPECT_EQ(TempFolder::ReadFile(file), "{\"event\": 1}\n{\"event\": 2}\n");

    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    EXPECT_FALSE(FileAccess::Append(dir / "fifo", "x\n", error));
    EXPECT_NE(error.find("a FIFO"), std::string::npos) << error;
}
