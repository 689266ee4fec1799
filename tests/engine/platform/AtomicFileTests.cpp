/*
 * Writes files through AtomicFile inside a TempFolder and checks what is on disk afterwards: after
 * a success, with a stale temporary in the way, after a write cut short, and when the temporary
 * cannot be made. The checks look at the return value, the text put in error, the target's
 * contents and the path from TemporaryPathFor. FileSizeLimit causes the cut-short write by
 * lowering a limit of the whole process, so it is held just for the one call that should fail.
 */
#include "engine/platform/AtomicFile.h"

#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include "engine/TempFolder.h"

using engine::AtomicFile;
using testsupport::TempFolder;

namespace {

// Caps the size of files this process may write, as a full disk would; the signal
// that the kernel sends on the overflow is ignored so that write() fails instead.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &_saved);
        _oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        // Starts from the saved limits so that rlim_max stays as it was. An ordinary process that
        // lowers its hard limit cannot raise it again, and the destructor could then not restore
        // it.
        rlimit limit = _saved;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // The limit goes back before the handler. The other way round, a write in between could still
    // pass the cap while SIGXFSZ has its default action, which ends the process.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &_saved);
        std::signal(SIGXFSZ, _oldHandler);
    }

private:
    rlimit _saved{};
    void (*_oldHandler)(int) = nullptr;
};

}  // namespace

TEST(AtomicFile, WritesANewFileAndReplacesAnOldOneLeavingNoTemporary) {
    TempFolder dir;
    const auto file = dir / "data.json";
    std::string error;
    ASSERT_TRUE(AtomicFile::Write(file, "first", error)) << error;
    EXPECT_EQ(TempFolder::ReadFile(file), "first");
    ASSERT_TRUE(AtomicFile::Write(file, "second, longer contents", error)) << error;
    EXPECT_EQ(TempFolder::ReadFile(file), "second, longer contents");
    // Empty contents are a valid write too and must replace the 23 bytes of the longer text.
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
        // The 65536 bytes of big meet a cap of 1000, so the write starts and fails part way. The
        // block ends the cap before the files are inspected and before the second write, which
        // needs the room.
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
    // The folder in the way has a child, so it can neither be opened as a file nor be deleted by a
    // plain remove.
    EXPECT_FALSE(AtomicFile::Write(file, "new", error));
    EXPECT_NE(error.find("creating"), std::string::npos) << error;
    EXPECT_EQ(TempFolder::ReadFile(file), "old");

    // Clears the message of the failure above, so that the check below sees what the next call
    // reports.
    error.clear();
    EXPECT_FALSE(AtomicFile::Write(dir / "missing" / "data.json", "x", error));
    EXPECT_NE(error.find("missing"), std::string::npos) << error;
}
