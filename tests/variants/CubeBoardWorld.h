#pragma once
// A headless world for the board variants: real physics stepped after every physics
// step's FixedUpdates, a scripted finger, and builders for flat ground, a sloped road
// with its centre line and a hovering cube board. Frames are 0.02 s, one physics step each.
#include <memory>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Quaternion.h"
#include "engine/input/Input.h"
#include "engine/input/InputState.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "common/GameInput.h"
#include "../engine/SceneFixture.h"

namespace testsupport {

class CubeBoardWorld : public SceneFixture {
protected:
    void SetUp() override {
        engine::Physics::ResetToProjectSettings();
        engine::Physics::SetAutoSimulation(true);
        GameInput::ResetOnPlayModeEnter();
        _input = std::make_shared<engine::InputState>();
        _input->FeedScreenSize(1080, 1920);
        _previousInput = engine::Input::SetCurrent(_input);
    }
    void TearDown() override {
        engine::Input::SetCurrent(_previousInput);
        GameInput::ResetOnPlayModeEnter();
        engine::Physics::ResetToProjectSettings();
    }

    /// One frame with the finger's per-frame edges cleared first.
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            _input->BeginFrame();
            Frame(0.02f);
        }
    }
    void Press(engine::Vector2 position) {
        _input->FeedMouseMove(position);
        _input->FeedMouseButton(0, true);
    }
    void MoveFinger(engine::Vector2 position) { _input->FeedMouseMove(position); }
    void Release() { _input->FeedMouseButton(0, false); }

    /// A static box whose top face is at y = topY, centred on (x, z).
    engine::GameObject* Ground(float topY = 0.0f, engine::Vector3 size = {40.0f, 1.0f, 200.0f},
                               engine::Vector3 center = {0.0f, 0.0f, 60.0f}, const char* name = "Ground") {
        engine::GameObject* g = scene.CreateGameObject(name);
        g->SetLayer(3);  // Ground
        g->transform()->SetPosition({center.x, topY - size.y * 0.5f, center.z});
        g->AddComponent<engine::BoxCollider>()->SetSize(size);
        return g;
    }

    /// Destroys every object (for tables of cases in one test).
    void ClearScene() {
        const std::vector<engine::Transform*> roots = scene.Roots();
        for (engine::Transform* r : roots) engine::GameObject::DestroyImmediate(r->gameObject());
    }

    engine::InputState& InputFeed() { return *_input; }

private:
    std::shared_ptr<engine::InputState> _input;
    std::shared_ptr<engine::InputState> _previousInput;
};

}  // namespace testsupport
