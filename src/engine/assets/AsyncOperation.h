#pragma once
// Work that completes on a later frame, observed by polling:
//
//   auto request = engine::Resources::LoadAsync<AppSettings>("AppSettings");
//   engine::WaitUntil done{[request] { return request.IsDone(); }};
//   co_await done;  // named first (see Routine.h)
//   std::shared_ptr<const AppSettings> s = request.Asset();   // null on failure: request.Error()
//
// An operation started in frame N is never done in frame N; from frame N+1 on, the
// first poll (or Resources::Update) finishes it, waiting for its background part when
// it has one. Operations finish in the order they were started. Main thread only.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AsyncOperation {
public:
    struct State {
        int startFrame = 0;
        bool done = false;
        std::string error;
        std::shared_ptr<const void> result;
        std::function<void(State&)> finish;  ///< runs once, on the main thread, on a later frame
    };

    /// An operation that is already done (nothing to wait for).
    AsyncOperation() = default;
    explicit AsyncOperation(std::shared_ptr<State> state) : _state(std::move(state)) {}

    /// Starts an operation in this frame; finish runs on the first poll of a later frame.
    static AsyncOperation Start(std::function<void(State&)> finish);

    /// True once the operation has finished (never in the frame that started it).
    bool IsDone() const;
    /// 0 while running, 1 when done.
    float Progress() const { return IsDone() ? 1.0f : 0.0f; }
    /// Empty unless the operation finished with a failure.
    const std::string& Error() const;
    bool Failed() const { return IsDone() && !Error().empty(); }

    /// Finishes every started operation whose start frame is over (the frame loop may call it
    /// once per frame; polling does it too).
    static void FinishDue();
    /// Operations not finished yet.
    static int PendingCount();

protected:
    std::shared_ptr<State> _state;
};

/// An asynchronous load of one asset.
template <class T>
class ResourceRequest : public AsyncOperation {
public:
    ResourceRequest() = default;
    explicit ResourceRequest(AsyncOperation op) : AsyncOperation(std::move(op)) {}
    /// The asset once done; null while loading and when the load failed (see Error()).
    std::shared_ptr<const T> Asset() const {
        if (!IsDone() || !_state) return nullptr;
        return std::static_pointer_cast<const T>(_state->result);
    }
};

}  // namespace engine
