#include "engine/assets/AsyncOperation.h"

#include "engine/core/Time.h"

namespace engine {

namespace {
std::vector<std::shared_ptr<AsyncOperation::State>>& Pending() {
    static std::vector<std::shared_ptr<AsyncOperation::State>> pending;
    return pending;
}
bool finishing = false;
}  // namespace

AsyncOperation AsyncOperation::Start(std::function<void(State&)> finish) {
    auto state = std::make_shared<State>();
    state->startFrame = Time::FrameCount();
    state->finish = std::move(finish);
    Pending().push_back(state);
    return AsyncOperation(state);
}

bool AsyncOperation::IsDone() const {
    if (!_state || _state->done) return true;
    FinishDue();
    return _state->done;
}

const std::string& AsyncOperation::Error() const {
    static const std::string none;
    return _state ? _state->error : none;
}

void AsyncOperation::FinishDue() {
    // A finishing step may load or poll; it must not finish operations under itself.
    if (finishing) return;
    finishing = true;
    const int frame = Time::FrameCount();
    auto& pending = Pending();
    // Index loop: a finishing step may start new operations (they wait for their frame).
    for (size_t i = 0; i < pending.size();) {
        std::shared_ptr<State> s = pending[i];
        if (s->startFrame == frame) {  // (a clock reset also counts as a later frame)
            ++i;
            continue;
        }
        pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(i));
        try {
            if (s->finish) s->finish(*s);
        } catch (const std::exception& e) {
            s->error = e.what();
            s->result.reset();
        }
        s->finish = nullptr;
        s->done = true;
    }
    finishing = false;
}

int AsyncOperation::PendingCount() { return static_cast<int>(Pending().size()); }

}  // namespace engine
