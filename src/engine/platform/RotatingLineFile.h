#pragma once
// A text file written one whole line at a time and kept under a size. When a line
// would take the file past its cap, the file is first moved to its rotated name
// ("events.jsonl" -> "events.1.jsonl", replacing an earlier one) and a new file is
// begun, so the newest lines always survive and a line is never split between two
// files. The analytics and attribution sinks and the run's log file write through it.
//
//   engine::RotatingLineFile file(folder / "events.jsonl", 4u << 20);
//   if (!file.Append(R"({"event":"x"})", &error)) log error;
// Not thread-safe: one writer (or a caller that serialises its writes).
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

class RotatingLineFile {
public:
    /// A file at path, capped at maxBytes (at least one line is always kept, however
    /// long). Nothing is opened or created until the first Append.
    RotatingLineFile(std::filesystem::path path, uintmax_t maxBytes);
    ~RotatingLineFile();
    RotatingLineFile(const RotatingLineFile&) = delete;
    RotatingLineFile& operator=(const RotatingLineFile&) = delete;

    /// Appends line and a line feed, rotating first when the file would pass its cap. A
    /// line may hold line feeds of its own (a log entry's continuation lines); it is
    /// still written, and kept, as one piece. False, with the reason in outError when given, when the
    /// file cannot be opened or written; the next call tries again.
    bool Append(std::string_view line, std::string* outError = nullptr);
    /// Moves the current file (when there is one) to the rotated name now and begins an
    /// empty one with the next Append: a log kept per run. False with the reason when
    /// the move fails.
    bool Rotate(std::string* outError = nullptr);

    const std::filesystem::path& Path() const { return _path; }
    /// The rotated sibling of path: ".1" before the extension ("a/b.log" -> "a/b.1.log",
    /// "a/b" -> "a/b.1").
    static std::filesystem::path RotatedPath(const std::filesystem::path& path);
    std::filesystem::path RotatedPath() const { return RotatedPath(_path); }
    uintmax_t MaxBytes() const { return _maxBytes; }

private:
    bool Open(std::string* outError);
    void Close();

    std::filesystem::path _path;
    uintmax_t _maxBytes;
    std::FILE* _file = nullptr;
    uintmax_t _size = 0;  ///< bytes in the open file
};

}  // namespace engine
