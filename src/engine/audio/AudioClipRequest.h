#pragma once
// An asynchronous WAV load. The file is read and decoded on a worker thread; the result
// becomes visible on a later frame than the one that asked (never the same frame), and
// then always on the first frame after, so headless runs replay the same way.
//
//   auto req = AudioClipRequest::Start(path, "SE_GAME_JUMP_00");
//   ... each frame: if (req->IsDone()) { clip = req->Clip(); }  // null with req->Error()
#include <future>
#include <memory>
#include <string>

namespace engine {

class AudioClip;

class AudioClipRequest {
public:
    /// Starts loading path; the clip is named name (path when empty).
    static std::shared_ptr<AudioClipRequest> Start(std::string path, std::string name = {});
    /// A request that has already failed with message (for names that resolve to nothing).
    static std::shared_ptr<AudioClipRequest> Failed(std::string name, std::string message);

    /// True from the first frame after Start on; waits for the worker then if needed.
    bool IsDone();
    /// The clip once done, or null (still loading, or failed: see Error).
    std::shared_ptr<AudioClip> Clip();
    /// Why the load failed; empty while loading or after success.
    const std::string& Error();
    const std::string& Name() const { return _name; }
    const std::string& Path() const { return _path; }

private:
    struct Result {
        std::shared_ptr<AudioClip> clip;
        std::string error;
    };
    void Collect();

    std::string _path, _name;
    int _startFrame = 0;
    std::future<Result> _future;
    bool _collected = false;
    Result _result;
};

}  // namespace engine
