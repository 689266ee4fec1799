#pragma once
// The play screen's heads-up display: the level's number and name, a progress bar from
// the start to the goal (distance along the course's centre line), the run's time and
// the level's best time, and at a clear the time and whether it is a new best. It reads
// the driver (the current level, the saved best times, the last clear) every frame and
// writes its texts and bars; it changes nothing in the game.
#include <string>

#include "engine/assets/Reflect.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "level/CourseRoute.h"

namespace engine {
class GameObject;
class RectTransform;
class Text;
class Transform;
}  // namespace engine
class Level;
class Main;

class GameHud : public engine::Behaviour {
public:
    ENGINE_COMPONENT(GameHud)

    engine::Ref<Main> main;                         ///< the driver (required)
    engine::Ref<engine::Text> levelText;            ///< "LEVEL 3"
    engine::Ref<engine::Text> titleText;            ///< "Jump the Gap"
    engine::Ref<engine::Text> timeText;             ///< the run's time, "0:12.34"
    engine::Ref<engine::Text> bestText;             ///< "BEST 0:10.20"
    engine::Ref<engine::GameObject> bestRoot;       ///< holds bestText; hidden while the level has no best
    engine::Ref<engine::RectTransform> progressFill;    ///< stretched from the left to the progress
    engine::Ref<engine::RectTransform> progressMarker;  ///< the rider's dot, placed at the progress
    engine::Ref<engine::GameObject> clearPanel;     ///< shown from the clear until the next level
    engine::Ref<engine::Text> clearTimeText;        ///< "TIME 0:23.45"
    engine::Ref<engine::Text> clearBestText;        ///< "BEST 0:21.00", empty at a new best
    engine::Ref<engine::GameObject> newBestBadge;   ///< shown at a clear that beat the best

    /// "m:ss.cc" for seconds (negative or not finite: "-:--.--").
    static std::string FormatTime(float seconds);
    /// The number the player sees for a level index: index + 1 (a negative index counts
    /// its place in the cycle of count levels instead).
    static int LevelNumber(int levelIndex, int levelCount);

    /// Values shown now (tests read them).
    float Progress() const { return _progress; }
    const Level* ShownLevel() const { return _level.Get(); }

    void LateUpdate() override;

private:
    void OnLevelChanged(Level& level);
    engine::Transform* RiderTransform(const Level& level) const;
    void ShowClear(bool shown);

    engine::Ref<Level> _level;
    CourseRoute _route;
    float _startDistance = 0.0f;
    float _goalDistance = 0.0f;
    float _progress = 0.0f;
    bool _clearShown = false;
};
