/*
 * Sets up ragdolls for testing and acts on one of them at a time. Start fills _ragdolls and calls
 * Select, which stores the chosen ragdoll and its stabiliser in _ragdoll and _stabilizer; the
 * actions and the panel texts read these two and check them for null at each use. OnGUI turns
 * button presses straight into calls of the public methods. ResetScene empties the selection and
 * leaves the rest to the routine CoReload, which collects and selects again, so CollectRagdolls
 * has to run before Select.
 */
#include "samples/RagdollSampleController.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RendererBounds.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Gui.h"
#include "common/DeathCause.h"
#include "level/KillZone.h"
#include "ragdoll/Ragdoll.h"
#include "ragdoll/RagdollPart.h"
#include "ragdoll/RagdollSettings.h"
#include "ragdoll/RagdollStabilizer.h"
#include "rider/SkaterCameraFollower.h"

using engine::GameObject;
using engine::Vector3;

void RagdollSampleController::Start() {
    CollectRagdolls();
    if (!_ragdolls.empty()) Select(0);
}

void RagdollSampleController::CollectRagdolls() {
    _ragdolls.clear();
    engine::Scene* s = scene();
    if (!s) return;
    // Each child gives at most one ragdoll, the one GetComponentInChildren returns.
    if (GameObject* target = s->Find("TargetRagdoll"))
        for (engine::Transform* child : target->transform()->Children())
            if (::Ragdoll* r = child->gameObject()->GetComponentInChildren<::Ragdoll>(true); r && !r->IsDestroyed())
                _ragdolls.emplace_back(r);
    // The search through the whole scene also runs when the target object exists but holds no
    // usable ragdoll.
    if (_ragdolls.empty())
        for (::Ragdoll* r : s->FindObjectsOfType<::Ragdoll>(true))
            if (!r->IsDestroyed()) _ragdolls.emplace_back(r);  // not those of a scene being replaced
    // With no ragdolls the upper bound would be -1, below the lower one, which std::clamp does not
    // allow; max keeps it at 0. An index of 4 with three ragdolls left becomes 2. The refs
    // _ragdoll and _stabilizer are not touched here, so a caller follows up with Select.
    _currentIndex = std::clamp(_currentIndex, 0, std::max(Count() - 1, 0));
}

void RagdollSampleController::Select(int index) {
    // Leaving early keeps the clamp below from getting an upper bound of -1.
    if (_ragdolls.empty()) {
        _currentIndex = 0;
        _ragdoll.Reset();
        _stabilizer.Reset();
        return;
    }
    _currentIndex = std::clamp(index, 0, Count() - 1);
    // The list holds refs, so an entry may have lost its ragdoll since it was collected; the next
    // line therefore tests it before use.
    _ragdoll = _ragdolls[static_cast<size_t>(_currentIndex)];
    _stabilizer = _ragdoll ? _ragdoll->GetComponent<RagdollStabilizer>() : nullptr;
    // The zone was placed and layered for the ragdoll selected before. Dropping it makes the next
    // DropKillZone build one with the new ragdoll's layer.
    if (GameObject* zone = _killZone.Get()) GameObject::Destroy(zone);
    _killZone.Reset();
    EnsureSettings();
    FrameCamera();
}

void RagdollSampleController::EnsureSettings() {
    ::Ragdoll* body = _ragdoll.Get();
    if (!body) return;
    std::shared_ptr<const RagdollSettings> settings;
    // A load that throws is logged and then treated like one that finds nothing: a default
    // RagdollSettings takes its place.
    try {
        settings = engine::Resources::Load<RagdollSettings>("RagdollSettings");
    } catch (const std::exception& e) {
        engine::Log::Exception(e, this);
    }
    if (!settings) settings = std::make_shared<RagdollSettings>();
    // Settings already assigned stay as they are. The body, the stabiliser and the parts that have
    // none share one instance.
    if (!body->ragdollSettings) body->ragdollSettings = settings;
    if (RagdollStabilizer* st = _stabilizer.Get(); st && !st->ragdollSettings) st->ragdollSettings = settings;
    for (RagdollPart* part : body->GetComponentsInChildren<RagdollPart>(false))
        if (!part->ragdollSettings) part->ragdollSettings = settings;
}

void RagdollSampleController::FrameCamera() {
    ::Ragdoll* body = _ragdoll.Get();
    engine::Camera* cam = engine::Camera::Main();
    if (!body || !cam || cam->GetComponent<SkaterCameraFollower>()) return;
    // Everything the ragdoll draws: its meshes, and its trails and sprays while they show.
    const std::optional<engine::Bounds> bounds =
        engine::RendererBounds::Under(*body->gameObject(), true, engine::Time::TimeSinceStart());
    // Without bounds the ragdoll is taken as 2 units tall with its middle 1 unit above its
    // position.
    const Vector3 centre = bounds ? bounds->center : body->transform()->Position() + Vector3::Up();
    const float halfHeight = bounds ? bounds->extents.y : 1.0f;
    // The distance at which half the height fills half the vertical field of view, with 40 % to
    // spare. At 60 degrees a half height of 1 gives 1 / 0.577 * 1.4 = 2.4, so a cameraDistance of
    // 6 wins; a half height of 3 gives 7.3 and pushes the camera back.
    const float needed = halfHeight / std::tan(cam->fieldOfView * 0.5f * 3.14159265f / 180.0f) * 1.4f;
    engine::Transform* t = cam->transform();
    t->SetPosition(Vector3(centre.x, centre.y + cameraHeightOffset, centre.z + std::max(cameraDistance, needed)));
    t->LookAt(centre);
}

engine::Transform* RagdollSampleController::AimTarget() const {
    ::Ragdoll* body = _ragdoll.Get();
    if (!body) return nullptr;
    // The order is the preference: the hierarchy is searched for one fragment before the next is
    // tried, so an upper spine bone beats "Hips" wherever they stand in the tree. Names match by
    // substring, so a prefix on the bone name does no harm.
    for (const char* fragment : {"Spine_3", "Spine_2", "Spine_1", "Spine", "Hips"}) {
        engine::Transform* found = nullptr;
        body->gameObject()->VisitPreOrder(false, [&](const GameObject* go) {
            if (go->Name().find(fragment) == std::string::npos) return true;
            found = go->transform();
            return false;
        });
        if (found) return found;
    }
    return body->transform();
}

GameObject* RagdollSampleController::Shoot(float speed) {
    ::Ragdoll* body = _ragdoll.Get();
    engine::Scene* s = scene();
    if (!body || !s) return nullptr;
    const engine::Camera* cam = engine::Camera::Main();
    const Vector3 origin = cam ? cam->transform()->Position() : body->transform()->Position() + Vector3::Forward() * 8.0f;
    // AimTarget returns null only without a ragdoll, which the check above has ruled out.
    const Vector3 aim = AimTarget()->Position();
    GameObject* ball = s->CreateGameObject("Projectile");
    ball->transform()->SetPosition(origin);
    // The scale is the diameter: a projectileRadius of 0.2 gives 0.4, and the collider's 0.5 times
    // 0.4 is 0.2 again.
    ball->transform()->SetLocalScale(Vector3::One() * (2.0f * projectileRadius));
    ball->AddComponent<engine::MeshFilter>()->SetPrimitive(engine::PrimitiveType::Sphere);
    ball->AddComponent<engine::MeshRenderer>()->SetColor(engine::Color(1.0f, 0.0f, 0.0f, 1.0f));
    ball->AddComponent<engine::SphereCollider>()->SetRadius(0.5f);  // unit sphere, scaled to the diameter
    engine::Rigidbody* rb = ball->GetComponent<engine::Rigidbody>();
    if (!rb) rb = ball->AddComponent<engine::Rigidbody>();
    // Without gravity the ball flies straight, so the aim needs no correction for drop.
    rb->SetUseGravity(false);
    rb->SetMass(3.0f);
    // At 35 m/s a ball 0.4 m wide covers its own width in about 11 ms, so checking positions step
    // by step could miss thin body parts.
    rb->SetCollisionDetection(engine::CollisionDetectionMode::ContinuousDynamic);
    // Normalizing makes the speed independent of the distance to the target.
    rb->SetVelocity((aim - origin).Normalized() * speed);
    // Limits how many balls pile up when the button is pressed repeatedly.
    GameObject::Destroy(ball, 5.0f);
    return ball;
}

void RagdollSampleController::ForceKill() {
    ::Ragdoll* body = _ragdoll.Get();
    if (!body || body->IsDead()) return;
    body->OnDeath(body->GetComponentInChildren<RagdollPart>(false), DeathCause::ForceKill);
}

void RagdollSampleController::DropKillZone() {
    ::Ragdoll* body = _ragdoll.Get();
    engine::Scene* s = scene();
    if (!body || !s) return;
    // The ref is empty before the first drop, after Select and once the zone has been destroyed;
    // otherwise the existing zone is just moved.
    if (!_killZone) {
        GameObject* zone = s->CreateGameObject("KillZone_Test");
        zone->SetLayer(body->gameObject()->Layer());
        auto* box = zone->AddComponent<engine::BoxCollider>();
        box->SetSize(Vector3(3.0f, 3.0f, 3.0f));
        box->SetTrigger(true);
        zone->AddComponent<KillZone>();
        _killZone = zone;
    }
    _killZone->transform()->SetPosition(body->transform()->Position() + Vector3::Up());
}

bool RagdollSampleController::StabilizerOn() const {
    const RagdollStabilizer* st = _stabilizer.Get();
    return st && st->IsEnabledSelf();
}

void RagdollSampleController::ToggleStabilizer() {
    if (RagdollStabilizer* st = _stabilizer.Get()) st->SetEnabled(!st->IsEnabledSelf());
}

void RagdollSampleController::ResetScene() {
    engine::Scene* s = scene();
    if (!s) return;
    // Loaded before anything is destroyed, so a missing template leaves the scene as it was.
    const std::shared_ptr<const engine::Template> tpl = engine::Resources::LoadTemplate(sceneTemplate);
    if (!tpl) {
        engine::Log::Error("[RagdollSampleController] no scene template \"" + sceneTemplate + "\"", this);
        return;
    }
    // The controller's own root is spared because the reload routine runs on this component.
    GameObject* own = gameObject()->transform()->Root()->gameObject();
    // The roots are gathered first and destroyed in a second loop, so the list being walked does
    // not change. CoReload watches the same refs to see when the objects are gone.
    std::vector<engine::Ref<GameObject>> old;
    for (engine::Transform* root : s->Roots())
        if (root->gameObject() != own) old.emplace_back(root->gameObject());
    for (const auto& go : old) GameObject::Destroy(go.Get());
    // Until the reload ends the panel shows no ragdoll, and its actions find nothing to act on.
    _ragdolls.clear();
    _ragdoll.Reset();
    _stabilizer.Reset();
    _killZone.Reset();
    StartRoutine(CoReload(tpl, std::move(old)));
}

// Both parameters are taken by value, so they live in the coroutine's frame across the waits; a
// reference could outlive the caller's variables.
engine::Routine RagdollSampleController::CoReload(std::shared_ptr<const engine::Template> tpl,
                                                  std::vector<engine::Ref<GameObject>> old) {
    // The new copy comes once the old objects are gone, so that they never meet.
    auto anyLeft = [&old] {
        for (const auto& go : old)
            if (go) return true;
        return false;
    };
    // Waits at least one frame, even when there was nothing to destroy.
    do co_await engine::NextFrame{};
    while (anyLeft());
    engine::Instantiate(*tpl, nullptr, scene());
    CollectRagdolls();
    Select(0);
}

void RagdollSampleController::OnGUI() {
    if (!engine::Gui::Active()) return;
    // The navigation row adds NavH + Margin = 44 to the panel, the difference between its two
    // heights.
    const bool nav = Count() >= 2;
    // The title has a band of its own above the controls, so that the buttons never cover it.
    engine::Gui::Box({4.0f, 4.0f, 238.0f, (nav ? 416.0f : 372.0f) + TitleH}, "Ragdoll Sample");
    const float x = 4.0f + Margin / 2.0f;
    float y = 4.0f + TitleH + Margin;
    engine::GuiStyle buttonStyle;
    buttonStyle.alignment = engine::TextAnchor::MiddleCenter;
    buttonStyle.fontSize = 13.0f;
    if (nav) {
        // Count() is added before the remainder to avoid a negative index: with three ragdolls,
        // stepping back from 0 gives (0 - 1 + 3) % 3 = 2.
        if (engine::Gui::Button({x, y, 111.0f, NavH}, "◀ 前のRagdoll", buttonStyle))
            Select((_currentIndex - 1 + Count()) % Count());
        if (engine::Gui::Button({x + 119.0f, y, 111.0f, NavH}, "次のRagdoll ▶", buttonStyle))
            Select((_currentIndex + 1) % Count());
        y += NavH + Margin;
    }
    engine::Gui::Label({x, y, ButtonW, 24.0f}, SelectionText());
    y += 28.0f;
    const std::string stabilizer = std::string("⑤ スタビライザー [") + (StabilizerOn() ? "ON" : "OFF") +
                                   "]\n直立維持 ON/OFF 切替";
    // The rows are 52 apart, ButtonH plus Margin, so the status line after six buttons sits at
    // 312. A new button moves that line and needs a taller box.
    if (engine::Gui::Button({x, y, ButtonW, ButtonH}, "① プロジェクタイル（弱）\nパーツ吹き飛び確認", buttonStyle))
        Shoot(projectileSpeedWeak);
    if (engine::Gui::Button({x, y + 52.0f, ButtonW, ButtonH}, "② プロジェクタイル（強）\n衝撃死亡確認", buttonStyle))
        Shoot(projectileSpeedStrong);
    if (engine::Gui::Button({x, y + 104.0f, ButtonW, ButtonH}, "③ 強制死亡\n爆発・エフェクト・SE確認", buttonStyle))
        ForceKill();
    if (engine::Gui::Button({x, y + 156.0f, ButtonW, ButtonH}, "④ KillZone 起動\n接触即死確認", buttonStyle))
        DropKillZone();
    if (engine::Gui::Button({x, y + 208.0f, ButtonW, ButtonH}, stabilizer, buttonStyle)) ToggleStabilizer();
    if (engine::Gui::Button({x, y + 260.0f, ButtonW, ButtonH}, "⑥ リセット（シーン再読込）", buttonStyle)) ResetScene();
    engine::Gui::Label({x, y + 312.0f, ButtonW, 20.0f}, StatusText());
}

std::string RagdollSampleController::SelectionText() const {
    const ::Ragdoll* body = _ragdoll.Get();
    if (!body) return "Ragdoll なし";
    return "[" + std::to_string(_currentIndex + 1) + "/" + std::to_string(Count()) + "] " + body->gameObject()->Name();
}

std::string RagdollSampleController::StatusText() const {
    const ::Ragdoll* body = _ragdoll.Get();
    return std::string("状態: ") + (body && body->IsDead() ? "Dead" : "Alive") + "  Stabilizer: " +
           (StabilizerOn() ? "ON" : "OFF");
}

// Only the tunable values are registered; the selection is rebuilt at run time by CollectRagdolls
// and Select.
ENGINE_REGISTER_COMPONENT(RagdollSampleController) {
    t.Field("projectileSpeedWeak", &RagdollSampleController::projectileSpeedWeak);
    t.Field("projectileSpeedStrong", &RagdollSampleController::projectileSpeedStrong);
    t.Field("projectileRadius", &RagdollSampleController::projectileRadius);
    t.Field("cameraDistance", &RagdollSampleController::cameraDistance);
    t.Field("cameraHeightOffset", &RagdollSampleController::cameraHeightOffset);
    t.Field("sceneTemplate", &RagdollSampleController::sceneTemplate);
}
