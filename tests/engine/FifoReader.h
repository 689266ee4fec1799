#pragma once
// Reads a FIFO from another thread, like a program at the other end of a pipe. The FIFO
// is open for reading once the constructor returns; Text() waits until a writer has
// come, written and gone (at most 60 s).
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <thread>
#include <unistd.h>

namespace testsupport {

class FifoReader {
public:
    explicit FifoReader(const std::filesystem::path& fifo) {
        _fd = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
        _thread = std::thread([this] { Drain(); });
    }
    FifoReader(const FifoReader&) = delete;
    FifoReader& operator=(const FifoReader&) = delete;
    ~FifoReader() {
        if (_thread.joinable()) _thread.join();
        if (_fd >= 0) ::close(_fd);
    }
    std::string Text() {
        if (_thread.joinable()) _thread.join();
        return _text;
    }

private:
    void Drain() {
        // Until a writer has come and gone: EOF before any data only means none came yet.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        char buf[256];
        while (std::chrono::steady_clock::now() < until) {
            const ssize_t n = ::read(_fd, buf, sizeof buf);
            if (n > 0) _text.append(buf, static_cast<size_t>(n));
            else if (n == 0 && !_text.empty()) return;
            else std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    int _fd = -1;
    std::string _text;
    std::thread _thread;
};

}  // namespace testsupport
