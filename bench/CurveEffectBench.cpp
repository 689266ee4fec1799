// Cost of the rider's effects (curve sprays and board trail) on a ride of Level0, headless:
// the game scene's frames of 1/60 s with the effects shown and with them hidden, and the
// effects' own work in one frame.
//
//   BM_Level0CarveFrame/1  one frame of a carving ride (the finger swings left and right,
//                          so the sprays run in the turns), sprays and trail on; 30 s of
//                          riding, the same frames for both arguments
//   BM_Level0CarveFrame/0  the same ride with the sprays hidden and the trail switched off
//                          (the ride itself is the same: the spray points never touch the
//                          physics); the ratio of the two is the effects' share
//   BM_EffectsUpdate       the effects' own frame while a carve sprays from two points:
//                          the spray decision, the trail's width and alpha, the particles'
//                          and the trail's simulation
#include <benchmark/benchmark.h>

#include <algorithm>

#include "HeadlessGame.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"
#include "feedback/BoardTrailEffect.h"
#include "feedback/WobblejackCurveEffect.h"
#include "level/Level.h"

namespace {

/// The game scene with Level0, saved data in a throw-away folder, a finger to swing.
class CarveScene {
public:
    explicit CarveScene(bool effects) : _effects(effects), _game("Level0", "curvebench", 1) {
        ApplyEffectSwitch();
    }
    /// One frame. The finger carves: each second and a half it lifts, presses again at the
    /// middle of the screen and drags 60 px to the other side (a lean of about a third).
    void Frame() {
        const int phase = _frame % kSwingFrames;
        const float side = (_frame / kSwingFrames) % 2 == 0 ? kSwing : -kSwing;
        engine::InputState& input = _game.Input();
        if (phase == 0 && _down) {
            input.FeedTouchUp(0, _finger);
            _down = false;
        } else if (phase == 1) {
            _finger = engine::Vector2(270, 480);
            input.FeedTouchDown(0, _finger);
            _down = true;
        } else if (_down) {
            _finger = engine::Vector2(270 + side * std::min(1.0f, static_cast<float>(phase) / 10.0f), 480);
            input.FeedTouchMove(0, _finger);
        }
        ++_frame;
        _game.Step();
        ApplyEffectSwitch();
    }
    WobblejackCurveEffect* Effect() const { return _effect.Get(); }
    /// Levels loaded so far (runs started).
    int Runs() const { return _runs; }
    engine::Scene& Scene() { return _game.Scene(); }

private:
    // Each load brings a new copy of the rider (and the AB value written by the driver).
    void ApplyEffectSwitch() {
        Level* level = _game.GameMain().CurrentLevel();
        if (!level || level == _level.Get()) return;
        _level = level;
        ++_runs;
        _effect = level->GetComponentInChildren<WobblejackCurveEffect>(true);
        if (_effect) _effect->SetAbTestVisible(_effects);
        for (BoardTrailEffect* t : level->GetComponentsInChildren<BoardTrailEffect>(true)) {
            t->SetEnabled(_effects);
            if (t->Trail()) t->Trail()->SetEnabled(_effects);
        }
    }

    static constexpr float kSwing = 60.0f;  // px of 540, past the input dead zone
    static constexpr int kSwingFrames = 90;
    bool _effects;
    int _frame = 1;  // the first frame, which loaded the level
    bool _down = false;
    int _runs = 0;
    engine::Vector2 _finger;
    HeadlessGame _game;
    engine::Ref<Level> _level;
    engine::Ref<WobblejackCurveEffect> _effect;
};

void BM_Level0CarveFrame(benchmark::State& state) {
    CarveScene ride(state.range(0) != 0);
    for (int i = 0; i < 120; ++i) ride.Frame();
    int frames = 0, spraying = 0;
    for (auto _ : state) {
        ride.Frame();
        ++frames;
        spraying += ride.Effect() && ride.Effect()->IsEmittingCurveEffect();
    }
    state.counters["us_per_frame"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["spraying_share"] = frames > 0 ? static_cast<double>(spraying) / frames : 0.0;
    state.counters["runs"] = ride.Runs();
}
// The same 30 s of riding for both: equal frames, equal runs, deaths and reloads.
BENCHMARK(BM_Level0CarveFrame)->Arg(1)->Arg(0)->Iterations(1800)->Unit(benchmark::kMicrosecond);

void BM_EffectsUpdate(benchmark::State& state) {
    // The shipped rider's effects in a carve: two grounded points spraying at full rate.
    engine::TimeControl::Reset();
    engine::Scene scene("Effects");
    scene.MakeActive();
    auto rider = engine::Resources::LoadTemplate("CharacterWobblejack");
    engine::GameObject* root = rider->Instantiate(nullptr, &scene);
    auto* effect = root->GetComponent<WobblejackCurveEffect>();
    auto* trailEffect = root->GetComponentInChildren<BoardTrailEffect>();
    engine::TrailRenderer* trail = trailEffect->Trail();
    std::vector<engine::ParticleSystem*> sprays;
    auto* road = scene.CreateGameObject("Road")->AddComponent<engine::BoxCollider>();
    scene.Update();  // Start: the points are collected
    for (const auto& p : effect->effectPoints) {
        p->OnTriggerEnter(road);
        sprays.push_back(p->effectParticle.Get());
    }
    engine::Transform* board = trail->transform()->Parent();
    float now = 0.0f;
    int frames = 0;
    for (auto _ : state) {
        now += 1.0f / 60.0f;
        board->SetPosition({0.0f, 0.0f, now * 12.0f});  // 12 m/s down the course
        effect->UpdateEffects(12.0f, 0.5f, {0, 0, 1});
        trailEffect->ApplySpeed(12.0f);
        for (engine::ParticleSystem* s : sprays) s->Simulate(1.0f / 60.0f);
        trail->Advance(now);
        ++frames;
    }
    int particles = 0;
    for (engine::ParticleSystem* s : sprays) particles += s->ParticleCount();
    state.counters["particles"] = particles;
    state.counters["us_per_frame"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_EffectsUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace
