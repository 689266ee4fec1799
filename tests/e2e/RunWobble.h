#pragma once
// Runs the game binary headless for end-to-end tests and collects what it printed. A run
// whose output tells of a fault (a logged error, exception or failed assert, a sanitizer
// report, an uncaught exception) fails the test that made it, whatever its exit code,
// unless the test names the line as one it provokes.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

#include <nlohmann/json.hpp>

struct WobbleRun {
    int exitCode = -1;
    std::string output;  ///< stdout and stderr together
};

/// The lines of output that tell of a fault, less those that contain one of allowed.
inline std::vector<std::string> ProblemLines(const std::string& output, const std::vector<std::string>& allowed = {}) {
    // The log's own prefixes (engine/core/Log.cpp), then what the sanitizers and the C++
    // runtime print when something goes wrong outside the log.
    static const char* const kStarts[] = {"[error]", "[exception]", "[assert]", "terminate called"};
    static const char* const kAnywhere[] = {"runtime error:", "Sanitizer:"};
    std::vector<std::string> found;
    std::istringstream in(output);
    std::string line;
    while (std::getline(in, line)) {
        bool problem = false;
        for (const char* s : kStarts) problem = problem || line.rfind(s, 0) == 0;
        for (const char* s : kAnywhere) problem = problem || line.find(s) != std::string::npos;
        if (!problem) continue;
        bool expected = false;
        for (const std::string& a : allowed) expected = expected || line.find(a) != std::string::npos;
        if (!expected) found.push_back(line);
    }
    return found;
}

/// Runs `PREFIX wobble ARGS` with stderr folded into stdout, and adds a test failure for
/// each line of ProblemLines(output, allowed). Arguments are passed through a shell, so
/// tests only pass paths they made themselves.
inline WobbleRun RunWobbleCommand(const std::string& prefix, const std::string& args,
                                  const std::vector<std::string>& allowed) {
    WobbleRun r;
    const std::string cmd = prefix + "'" + WOBBLE_BINARY + "' " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) {
        ADD_FAILURE() << "cannot start " << WOBBLE_BINARY;
        return r;
    }
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.output.append(buf.data(), n);
    const int status = pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    for (const std::string& line : ProblemLines(r.output, allowed))
        ADD_FAILURE() << "wobble " << args << "\n  printed: " << line;
    return r;
}

/// Runs `wobble ARGS` (see RunWobbleCommand). With limitSeconds, a run that is still going
/// by then is stopped and reads as exit code 124 (a hang, not a wait for ctest's own timeout).
inline WobbleRun RunWobble(const std::string& args, int limitSeconds = 0, const std::vector<std::string>& allowed = {}) {
    const std::string limit = limitSeconds > 0 ? "timeout -k 5 " + std::to_string(limitSeconds) + " " : "";
    return RunWobbleCommand(limit, args, allowed);
}

inline WobbleRun RunWobble(const std::string& args, const std::vector<std::string>& allowed) {
    return RunWobble(args, 0, allowed);
}

/// Runs `ENV wobble ARGS`: environment is a shell prefix of assignments ("X='a' Y='b' ").
inline WobbleRun RunWobbleWithEnvironment(const std::string& environment, const std::string& args,
                                          const std::vector<std::string>& allowed = {}) {
    return RunWobbleCommand(environment, args, allowed);
}

inline nlohmann::json ReadJsonFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return nlohmann::json::parse(ss.str());
}

/// Expects the run report's log tally to be clean: no errors, exceptions or failed asserts.
inline void ExpectNoLoggedProblems(const nlohmann::json& report) {
    ASSERT_TRUE(report.contains("log")) << "the report has no log tally";
    for (const char* kind : {"errors", "exceptions", "asserts"})
        EXPECT_EQ(report["log"].value(kind, -1), 0) << kind << " logged: " << report["log"].dump();
}

/// A fresh, empty folder under the system's temporary folder, removed with the object.
struct TempDir {
    std::filesystem::path path;
    TempDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "wobble-test-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) ADD_FAILURE() << "cannot make a temporary folder from " << tmpl;
        path = tmpl;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
};
