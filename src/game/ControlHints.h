#pragma once
// The control hints of the first levels: an animated finger shows what the skater does
// with one finger, one lesson at a time: drag sideways to steer, pull down to push,
// then up to jump. A lesson stops for good once the player has done it (steered or
// crouched for a moment, jumped once), remembered in the saved record; a finger on the
// screen fades the hint out, so it never covers what the player is doing.
#include <string>
#include <vector>

#include "engine/assets/Reflect.h"
#include "engine/core/Vector2.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "game/UserData.h"

namespace engine {
class CanvasGroup;
class GameObject;
class RectTransform;
class Text;
}  // namespace engine
class Main;
class SkaterInputController;

class ControlHints : public engine::Behaviour {
public:
    ENGINE_COMPONENT(ControlHints)

    engine::Ref<Main> main;                      ///< the driver (required)
    engine::Ref<engine::GameObject> root;        ///< shown while a hint plays
    engine::Ref<engine::CanvasGroup> group;      ///< fades the hand with each gesture; may be null
    engine::Ref<engine::CanvasGroup> labelGroup; ///< fades the words under a finger on the screen; may be null
    engine::Ref<engine::RectTransform> finger;   ///< the hand, its pivot at the fingertip
    engine::Ref<engine::RectTransform> ring;     ///< the touch ring under the fingertip
    engine::Ref<engine::Text> label;             ///< what to do, in words
    std::vector<std::string> hintLevels{"Level0", "Level1"};  ///< levels that teach
    float startDelay = 0.8f;         ///< s of game time after the level start before a hint shows
    float steerSecondsToLearn = 0.5f;   ///< s steered at least half the full lean
    float pushSecondsToLearn = 0.5f;    ///< s crouched (pushing)
    float dragUnits = 220.0f;           ///< canvas units the finger travels

    /// Where the finger is in a lesson's loop at t seconds: the offset from the hint's
    /// rest point (canvas units), whether it presses, and its opacity.
    struct Pose {
        engine::Vector2 offset;
        bool pressed = false;
        float alpha = 1.0f;
    };
    static Pose PoseAt(ControlHint hint, float t, float dragUnits);
    /// Seconds of one loop of a lesson's animation.
    static float LoopSeconds(ControlHint hint);
    /// The lesson's words.
    static const char* Label(ControlHint hint);

    /// The lesson shown now, or none.
    const ControlHint* Showing() const { return _showing ? &_shownHint : nullptr; }

    void LateUpdate() override;

private:
    void Learn(ControlHint hint);
    void Hide();
    SkaterInputController* Skater() const;

    engine::Ref<const engine::Object> _level;
    int _jumpsAtStart = 0;
    float _steerSeconds = 0.0f;
    float _pushSeconds = 0.0f;
    float _clock = 0.0f;       ///< s of the current lesson's animation
    float _visibility = 0.0f;  ///< 0..1, eased towards shown or hidden
    bool _showing = false;
    bool _lessonStarted = false;  ///< a lesson has been shown in this run (reported once per lesson)
    ControlHint _shownHint = ControlHint::Steer;
};
