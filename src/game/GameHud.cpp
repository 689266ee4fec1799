/*
 * Mirrors the driver's current level into the play screen once per frame. LateUpdate first
 * compares the level object with the one shown; a new one goes through OnLevelChanged, which
 * measures the route and the start and goal distances that later progress is computed from. The
 * clear panel follows the driver's clear record rather than the level alone, so its figures exist
 * before it appears.
 */
#include "game/GameHud.h"

#include <cmath>
#include <cstdio>

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/Main.h"
#include "level/GoalArea.h"
#include "level/Level.h"
#include "level/Player.h"

namespace {

// Writes only on a difference, so an unchanged label is not touched every frame; an unset
// reference is skipped.
void SetText(engine::Text* text, const std::string& value) {
    if (text && text->text != value) text->text = value;
}

void SetActive(engine::GameObject* go, bool active) {
    if (go && go->ActiveSelf() != active) go->SetActive(active);
}

}  // namespace

std::string GameHud::FormatTime(float seconds) {
    if (!std::isfinite(seconds) || seconds < 0.0f) return "-:--.--";
    // Whole hundredths, cut (not rounded) so that the clock never shows a time ahead.
    const long hundredths = static_cast<long>(std::floor(static_cast<double>(seconds) * 100.0 + 1e-6));
    // 83.456 s gives 8345 hundredths and so "1:23.45". The 1e-6 above rescues values stored just
    // below a hundredth: 0.29f times 100 is about 28.9999992 and would otherwise be cut to 28.
    // Minutes do not roll over into hours.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%ld:%02ld.%02ld", hundredths / 6000, (hundredths / 100) % 60, hundredths % 100);
    return buf;
}

int GameHud::LevelNumber(int levelIndex, int levelCount) {
    if (levelIndex >= 0 || levelCount <= 0) return levelIndex + 1;
    // C++ remainders take the sign of the dividend, hence the added count: index -1 of 10 levels
    // gives -1, then 9, and shows 10. The test above also keeps a count of 0 away from the
    // remainder.
    return ((levelIndex % levelCount) + levelCount) % levelCount + 1;
}

engine::Transform* GameHud::RiderTransform(const Level& level) const {
    // Every rider carries its board as a child "Board"; the rider's root does not move.
    const ::Player* player = level.Player();
    if (!player) return nullptr;
    engine::Transform* board = player->transform()->Find("Board");
    return board ? board : player->transform();
}

void GameHud::OnLevelChanged(Level& level) {
    _level = &level;
    _route = CourseRoute::OfLevel(*level.gameObject());
    const engine::Transform* rider = RiderTransform(level);
    // The start is wherever the rider stands when the HUD first sees the level, so progress begins
    // at that point and not at the route's own beginning.
    _startDistance = rider ? _route.DistanceAt(rider->Position()) : 0.0f;
    const GoalArea* goal = level.GetComponentInChildren<GoalArea>(false);
    // Without an active GoalArea the end of the route stands in for the goal.
    _goalDistance = goal ? _route.DistanceAt(goal->transform()->Position()) : _route.Length();
    _progress = 0.0f;
    ShowClear(false);

    const Main* driver = main.Get();
    const int count = driver ? static_cast<int>(driver->levelNames.size()) : 0;
    SetText(levelText.Get(), "LEVEL " + std::to_string(LevelNumber(driver ? driver->LevelIndex() : 0, count)));
    SetText(titleText.Get(), level.title.empty() ? level.gameObject()->Name() : level.title);
}

void GameHud::ShowClear(bool shown) {
    _clearShown = shown;
    SetActive(clearPanel.Get(), shown);
    if (!shown) {
        SetActive(newBestBadge.Get(), false);
        return;
    }
    const Main* driver = main.Get();
    // The conditional yields a temporary optional, which the const reference keeps alive to the
    // end of the function.
    const auto& clear = driver ? driver->LastClear() : std::nullopt;
    if (!clear) return;
    SetText(clearTimeText.Get(), "TIME " + FormatTime(clear->seconds));
    // At a new best the saved best is this very time, so the line is left empty and the badge
    // speaks instead.
    SetText(clearBestText.Get(),
            clear->newBest ? std::string() : "BEST " + FormatTime(driver->GetUserData().BestTime(clear->levelName)));
    SetActive(newBestBadge.Get(), clear->newBest);
}

void GameHud::LateUpdate() {
    const Main* driver = main.Get();
    Level* level = driver ? driver->CurrentLevel() : nullptr;
    if (!level) return;
    // Compares objects, not indices: a retry loads a fresh copy of the same level, and that too
    // resets the progress and hides the clear panel.
    if (level != _level.Get()) OnLevelChanged(*level);

    // Progress: how far the rider's board is between the start and the goal.
    if (const engine::Transform* rider = RiderTransform(*level); rider && !level->Cleared)
        _progress = CourseRoute::Progress(_route.DistanceAt(rider->Position()), _startDistance, _goalDistance);
    // A cleared level shows a full bar wherever the rider moves afterwards, as the level keeps
    // running during the wait.
    if (level->Cleared) _progress = 1.0f;
    if (engine::RectTransform* fill = progressFill.Get()) fill->anchorMax = {_progress, fill->anchorMax.y};
    if (engine::RectTransform* marker = progressMarker.Get()) {
        // Equal x anchors pin the marker to one point of the bar, while the y anchors keep their
        // layout.
        marker->anchorMin = {_progress, marker->anchorMin.y};
        marker->anchorMax = {_progress, marker->anchorMax.y};
    }

    SetText(timeText.Get(), FormatTime(level->RunSeconds()));
    const float best = driver->GetUserData().BestTime(driver->CurrentLevelName());
    SetText(bestText.Get(), best > 0.0f ? "BEST " + FormatTime(best) : std::string());
    SetActive(bestRoot.Get(), best > 0.0f);

    // The clear's figures from the driver's record, once it has recorded this clear.
    const bool clearRecorded = level->Cleared && driver->LastClear() && driver->LastClear()->run == driver->RunNumber();
    // The last clear outlives its run, so the run numbers must match: a record from run 4 does not
    // open the panel in run 5. ShowClear runs only when the state flips.
    if (clearRecorded != _clearShown) ShowClear(clearRecorded);
}

ENGINE_REGISTER_COMPONENT(GameHud) {
    t.Field("main", &GameHud::main);
    t.Field("levelText", &GameHud::levelText);
    t.Field("titleText", &GameHud::titleText);
    t.Field("timeText", &GameHud::timeText);
    t.Field("bestText", &GameHud::bestText);
    t.Field("bestRoot", &GameHud::bestRoot);
    t.Field("progressFill", &GameHud::progressFill);
    t.Field("progressMarker", &GameHud::progressMarker);
    t.Field("clearPanel", &GameHud::clearPanel);
    t.Field("clearTimeText", &GameHud::clearTimeText);
    t.Field("clearBestText", &GameHud::clearBestText);
    t.Field("newBestBadge", &GameHud::newBestBadge);
}
