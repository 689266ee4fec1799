#pragma once
// Runs the game binary headless for end-to-end tests and collects what it printed.
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>

#include <nlohmann/json.hpp>

struct WobbleRun {
    int exitCode = -1;
    std::string output;  ///< stdout and stderr together
};

/// Runs `wobble ARGS` with stderr folded into stdout. Arguments are passed through a
/// shell, so tests only pass paths they made themselves.
inline WobbleRun RunWobble(const std::string& args) {
    WobbleRun r;
    const std::string cmd = std::string("'") + WOBBLE_BINARY + "' " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.output.append(buf.data(), n);
    const int status = pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

/// Runs `ENV wobble ARGS`: environment is a shell prefix of assignments ("X='a' Y='b' ").
inline WobbleRun RunWobbleWithEnvironment(const std::string& environment, const std::string& args) {
    WobbleRun r;
    const std::string cmd = environment + "'" + WOBBLE_BINARY + "' " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.output.append(buf.data(), n);
    const int status = pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

inline nlohmann::json ReadJsonFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return nlohmann::json::parse(ss.str());
}

/// A fresh, empty folder under the system temp dir, removed with the object.
struct TempDir {
    std::filesystem::path path;
    TempDir() {
        char tmpl[] = "/tmp/wobble-test-XXXXXX";
        path = mkdtemp(tmpl);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};
