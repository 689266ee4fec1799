/*
 * LateUpdate runs the hints: it times what the player does with the skater, hands finished lessons
 * to Learn, picks the first lesson still open in the user data and places finger, ring and label
 * from PoseAt. Tracking comes before the test for a teaching level, so a lesson can be learned
 * where no hint shows. The counters belong to one run and restart when the level object changes,
 * while finished lessons live in the user data held by Main. Hide is the shared exit for every
 * frame without a hint.
 */
#include "game/ControlHints.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/platform/RunReport.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/Main.h"
#include "level/Level.h"
#include "rider/SkaterInputController.h"

namespace {

constexpr float kPi = 3.14159265f;

// Smooth start and end of a move, 0..1 -> 0..1.
float Ease(float x) {
    // The cubic is flat at 0 and at 1, so a move starts and stops without a jerk; 0.25 gives
    // 0.0625 * 2.5 = 0.156.
    x = std::clamp(x, 0.0f, 1.0f);
    return x * x * (3.0f - 2.0f * x);
}

// Position within [a, b) as 0..1.
float Phase(float t, float a, float b) { return std::clamp((t - a) / (b - a), 0.0f, 1.0f); }

}  // namespace

// PoseAt wraps its time at these lengths, so each must outlast the last phase used there: Push has
// faded at 2.1 s of 2.2, Jump at 2.3 s of 2.4.
float ControlHints::LoopSeconds(ControlHint hint) {
    switch (hint) {
        case ControlHint::Steer: return 2.4f;
        case ControlHint::Push: return 2.2f;
        case ControlHint::Jump: return 2.4f;
    }
    // Keeps the length above zero for any other value, since PoseAt divides by it.
    return 2.4f;
}

const char* ControlHints::Label(ControlHint hint) {
    switch (hint) {
        case ControlHint::Steer: return "HOLD AND DRAG SIDEWAYS TO STEER";
        case ControlHint::Push: return "PULL DOWN TO PUSH";
        case ControlHint::Jump: return "PULL DOWN, THEN UP TO JUMP";
    }
    return "";
}

// Depends on its arguments alone. Time below 0 counts as 0 and later time wraps: Push at 5.0 s is
// 0.6 s into its third loop, where Phase gives 0.43, Ease 0.39, and the finger is about 87 units
// down for d = 220.
ControlHints::Pose ControlHints::PoseAt(ControlHint hint, float t, float d) {
    const float loop = LoopSeconds(hint);
    t = std::fmod(std::max(t, 0.0f), loop);
    Pose p;
    switch (hint) {
        // One whole sine per loop, so the wrap at 2.4 s meets the start without a jump; the peaks
        // of 0.8 d fall at 0.6 s and 1.8 s.
        case ControlHint::Steer:
            // Held down the whole time, swinging left and right of the touch point.
            p.offset = {d * 0.8f * std::sin(2.0f * kPi * t / loop), 0.0f};
            p.pressed = true;
            break;
        case ControlHint::Push:
            // Touch, pull down, hold there, lift.
            p.offset = {0.0f, -d * Ease(Phase(t, 0.3f, 1.0f))};
            p.pressed = t >= 0.15f && t < 1.7f;
            // Alpha is 0.5 at 1.9 s and 0 from 2.1 s, so the hand is invisible when the wrap puts
            // it back at the rest point.
            p.alpha = t < 1.7f ? 1.0f : 1.0f - Phase(t, 1.7f, 2.1f);
            break;
        case ControlHint::Jump:
            // Touch, pull down, then flick up past the start, lift.
            p.offset = {0.0f, t < 1.1f ? -d * Ease(Phase(t, 0.25f, 0.85f))
                                       : -d + d * 1.3f * Ease(Phase(t, 1.1f, 1.35f))};
            // Both halves of the offset give -d at 1.1 s and so join up; the flick then ends 0.3 d
            // above the rest point at 1.35 s, just before the press lifts.
            p.pressed = t >= 0.15f && t < 1.4f;
            p.alpha = t < 1.8f ? 1.0f : 1.0f - Phase(t, 1.8f, 2.3f);
            break;
    }
    return p;
}

// Searched again on each call, not cached, so a replaced level leaves no old pointer behind.
SkaterInputController* ControlHints::Skater() const {
    const Main* m = main.Get();
    const Level* level = m ? m->CurrentLevel() : nullptr;
    return level ? level->GetComponentInChildren<SkaterInputController>(false) : nullptr;
}

// LateUpdate repeats this call each frame once a threshold is passed; the HintDone test limits it
// to one save and one report. The flag is set before saving so that the saved record includes it.
void ControlHints::Learn(ControlHint hint) {
    Main* m = main.Get();
    if (!m || m->GetUserData().HintDone(hint)) return;
    m->MutableUserData().SetHintDone(hint);
    const bool saved = m->SaveUserData();
    engine::RunReport::Add("hintLearned", {{"hint", ControlHintKey(hint)}, {"saved", saved}});
}

// Dropping the visibility to 0 makes the next hint fade in from nothing.
void ControlHints::Hide() {
    _showing = false;
    _visibility = 0.0f;
    if (engine::GameObject* r = root.Get(); r && r->ActiveSelf()) r->SetActive(false);
}

void ControlHints::LateUpdate() {
    Main* m = main.Get();
    const Level* level = m ? m->CurrentLevel() : nullptr;
    SkaterInputController* skater = level ? Skater() : nullptr;
    if (!level || !skater) {
        Hide();
        return;
    }
    // A new run: counters start again.
    if (_level.Get() != level) {
        _level = level;
        // Jumps are judged against this start value, so those already counted when the level is
        // first seen teach nothing.
        _jumpsAtStart = skater->JumpCount();
        _steerSeconds = _pushSeconds = 0.0f;
        _clock = 0.0f;
        _lessonStarted = false;
    }

    // What the player has done shows what they know, on any level.
    const float dt = engine::Time::DeltaTime();
    // Time adds up over separate drags: two of 0.3 s pass the default of 0.5 s.
    if (skater->IsPointerDown() && std::fabs(skater->SteerInput()) >= 0.5f) _steerSeconds += dt;
    if (skater->IsCrouching()) _pushSeconds += dt;
    if (_steerSeconds >= steerSecondsToLearn) Learn(ControlHint::Steer);
    if (_pushSeconds >= pushSecondsToLearn) Learn(ControlHint::Push);
    if (skater->JumpCount() > _jumpsAtStart) Learn(ControlHint::Jump);

    // The first lesson still to learn, on a teaching level, while the run is on.
    const UserData& data = m->GetUserData();
    const bool teaches = std::find(hintLevels.begin(), hintLevels.end(), m->CurrentLevelName()) != hintLevels.end();
    // Array order is lesson order, and finished lessons are skipped: with Steer and Jump done,
    // Push comes next.
    const ControlHint order[] = {ControlHint::Steer, ControlHint::Push, ControlHint::Jump};
    const ControlHint* next = nullptr;
    for (const ControlHint& h : order)
        if (!data.HintDone(h)) {
            next = &h;
            break;
        }
    // Not while paused (game time stands still) or once the run is over.
    const bool running = !level->End && !level->Cleared && !level->IsDied() &&
                         level->ElapsedSinceStart() >= startDelay && engine::Time::TimeScale() > 0.0f;
    if (!teaches || !next || !running) {
        Hide();
        return;
    }
    // True after any Hide as well as on a change of lesson. The animation restarts either way, but
    // the same lesson coming back within a run is not reported again.
    if (!_showing || _shownHint != *next) {
        if (_shownHint != *next || !_lessonStarted) engine::RunReport::Add("hintShown", {{"hint", ControlHintKey(*next)}});
        _lessonStarted = true;
        _shownHint = *next;
        _clock = 0.0f;
        if (engine::Text* t = label.Get()) t->text = Label(*next);
    }
    _showing = true;
    if (engine::GameObject* r = root.Get(); r && !r->ActiveSelf()) r->SetActive(true);

    // Fade out under the player's finger, back in once it lifts.
    const float target = skater->IsPointerDown() ? 0.0f : 1.0f;
    // Closes a share of the remaining gap, about 13% at 60 frames per second. The cap stops a long
    // frame from overshooting: 0.2 s would give 1.6.
    _visibility += (target - _visibility) * std::min(1.0f, dt * 8.0f);
    _clock += dt;
    const Pose pose = PoseAt(*next, _clock, dragUnits);
    if (engine::RectTransform* f = finger.Get()) f->anchoredPosition = pose.offset + engine::Vector2{0.0f, pose.pressed ? 0.0f : 14.0f};
    if (engine::RectTransform* r = ring.Get()) {
        r->anchoredPosition = pose.offset;
        const float s = pose.pressed ? 1.0f : 0.6f;
        r->transform()->SetLocalScale({s, s, 1.0f});
        r->gameObject()->SetActive(pose.pressed);
    }
    // The hand multiplies both fades while the words take only the visibility, so they stay
    // readable between two gestures.
    if (engine::CanvasGroup* g = group.Get()) g->alpha = _visibility * pose.alpha;
    if (engine::CanvasGroup* g = labelGroup.Get()) g->alpha = _visibility;
}

ENGINE_REGISTER_COMPONENT(ControlHints) {
    t.Field("main", &ControlHints::main);
    t.Field("root", &ControlHints::root);
    t.Field("group", &ControlHints::group);
    t.Field("labelGroup", &ControlHints::labelGroup);
    t.Field("finger", &ControlHints::finger);
    t.Field("ring", &ControlHints::ring);
    t.Field("label", &ControlHints::label);
    t.Field("hintLevels", &ControlHints::hintLevels);
    t.Field("startDelay", &ControlHints::startDelay);
    t.Field("steerSecondsToLearn", &ControlHints::steerSecondsToLearn);
    t.Field("pushSecondsToLearn", &ControlHints::pushSecondsToLearn);
    t.Field("dragUnits", &ControlHints::dragUnits);
}
