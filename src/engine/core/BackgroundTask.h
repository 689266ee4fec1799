#pragma once
// Work that may run off the main thread: file reads and parses, checks. On the desktop
// it runs on a thread of its own (std::async); in a build without threads (the web page
// has one thread) it runs at once on the caller's and the future is ready on return.
// Callers poll the future (wait_for(0)) or get() it, and see the same results either way.
//
//   auto f = engine::RunInBackground([path] { return Parse(ReadFile(path)); });
//   ... later: if (f.wait_for(std::chrono::seconds(0)) == std::future_status::ready) use(f.get());
#include <exception>
#include <future>
#include <type_traits>
#include <utility>

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define ENGINE_HAS_THREADS 0
#else
#define ENGINE_HAS_THREADS 1
#endif

namespace engine {

template <typename F>
std::future<std::invoke_result_t<std::decay_t<F>>> RunInBackground(F&& work) {
#if ENGINE_HAS_THREADS
    return std::async(std::launch::async, std::forward<F>(work));
#else
    using R = std::invoke_result_t<std::decay_t<F>>;
    std::promise<R> done;
    try {
        if constexpr (std::is_void_v<R>) {
            work();
            done.set_value();
        } else {
            done.set_value(work());
        }
    } catch (...) {
        done.set_exception(std::current_exception());
    }
    return done.get_future();
#endif
}

}  // namespace engine
