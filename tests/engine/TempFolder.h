/*
 * The constructor picks a path and creates the folder, operator/ names files in it, and the
 * destructor deletes the tree. The static helpers take full paths and work in binary, so bytes
 * come back unchanged.
 */
#pragma once
// A fresh folder under the system's temporary folder, removed with everything in it
// when the test ends.
#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace testsupport {

class TempFolder {
public:
    TempFolder() {
        static std::atomic<int> counter{0};
        // The process id keeps parallel test processes apart and the counter keeps folders within
        // one process apart, as in 812-0, then 812-1.
        _path = std::filesystem::temp_directory_path() /
                ("wobble-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        // Process ids get reused, so an old folder may hold files.
        std::filesystem::remove_all(_path);
        std::filesystem::create_directories(_path);
    }
    ~TempFolder() {
        // The error code keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(_path, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return _path; }
    std::filesystem::path operator/(const std::string& name) const { return _path / name; }

    static void WriteFile(const std::filesystem::path& file, const std::string& bytes) {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    static std::string ReadFile(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

private:
    std::filesystem::path _path;
};

}  // namespace testsupport
