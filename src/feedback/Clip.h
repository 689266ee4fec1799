#pragma once
// One cached sound clip of the sound manager: the name it was asked for under, its
// asynchronous load, and the number of channels holding it. A clip is loading until
// its load finishes with an audio clip (AudioClip set) or fails (Exception set); a
// failed clip stays failed until the cache forgets it.
#include <list>
#include <memory>
#include <optional>
#include <string>

namespace engine {
class AudioClip;
class AudioClipRequest;
}  // namespace engine

namespace Ovelto {

class Clip {
public:
    /// A clip waiting for request. foundAssetType names the kind of resource found under
    /// the name when it is no WAV ("TextAsset", "Texture2D"); empty when nothing was found.
    Clip(std::string name, std::shared_ptr<engine::AudioClipRequest> request, bool useNativeAudio,
         std::string foundAssetType = {});

    int referenceCount = 0;                                  ///< channels holding the clip
    std::shared_ptr<engine::AudioClipRequest> loadRequest;   ///< null once unloaded
    bool useNativeAudio = false;                             ///< stored only
    std::list<Clip*>::iterator ListNode;                     ///< place in the cache's ranking
    std::shared_ptr<engine::AudioClip> AudioClip;            ///< set when loading succeeded

    /// Cache key.
    const std::string& Name() const { return _name; }
    /// Why loading failed; none while loading or after success.
    const std::optional<std::string>& Exception() const { return _exception; }
    /// No audio clip yet and no failure.
    bool Loading() const { return !AudioClip && !_exception; }
    bool Referenced() const { return referenceCount > 0; }
    /// Seconds; 0 while there is no audio clip.
    float Length() const;

    /// One more channel holds the clip.
    void Refer() { ++referenceCount; }
    /// One channel let go of it.
    void Release() { --referenceCount; }
    /// Takes the result of a finished load (once); logs a failure. No effect while the load
    /// runs or after the result was taken.
    void Update();
    /// Hands a loaded asset back (its samples are freed) and drops the request.
    void Dispose();

private:
    std::string _name;
    std::string _foundAssetType;
    std::optional<std::string> _exception;
};

}  // namespace Ovelto
