/*
 * Runs AudioClip::LoadWav on a worker and hands its result over through a future. Clip and Error
 * both go through IsDone, which holds the result back until the frame has advanced and then has
 * Collect store it.
 */
#include "engine/audio/AudioClipRequest.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/Time.h"
#include "engine/core/BackgroundTask.h"

namespace engine {

std::shared_ptr<AudioClipRequest> AudioClipRequest::Start(std::string path, std::string name) {
    auto r = std::make_shared<AudioClipRequest>();
    r->_path = std::move(path);
    r->_name = name.empty() ? r->_path : std::move(name);
    r->_startFrame = Time::FrameCount();
    // The lambda owns copies of both strings, so the worker never touches the request.
    r->_future = RunInBackground([path = r->_path, name = r->_name]() {
        Result res;
        res.clip = AudioClip::LoadWav(path, name, &res.error);
        return res;
    });
    return r;
}

std::shared_ptr<AudioClipRequest> AudioClipRequest::Failed(std::string name, std::string message) {
    auto r = std::make_shared<AudioClipRequest>();
    r->_name = std::move(name);
    r->_startFrame = Time::FrameCount();
    r->_result.error = std::move(message);
    // There is no future here, so Collect must return before reaching get().
    r->_collected = true;
    return r;
}

void AudioClipRequest::Collect() {
    if (_collected) return;
    // Blocks until the worker finishes; a future's get() may be called only once, hence the flag.
    _result = _future.get();
    _collected = true;
}

bool AudioClipRequest::IsDone() {
    if (Time::FrameCount() <= _startFrame) return false;
    Collect();
    return true;
}

std::shared_ptr<AudioClip> AudioClipRequest::Clip() { return IsDone() ? _result.clip : nullptr; }

const std::string& AudioClipRequest::Error() {
    static const std::string none;
    return IsDone() ? _result.error : none;
}

}  // namespace engine
