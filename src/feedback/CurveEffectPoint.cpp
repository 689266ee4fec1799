/*
 * Counts the ground colliders inside a trigger sphere and turns that count into spray on or off.
 * Trigger callbacks write the count, and DriveSprays reads it through IsGrounded together with the
 * side of the turn. CollectUnder comes first, because it hands the points the layer mask that
 * decides which colliders are counted; DriveSprays then takes the list it returned.
 */
#include "feedback/CurveEffectPoint.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "feedback/CurveEffectRules.h"

ENGINE_REGISTER_COMPONENT(CurveEffectPoint) {
    t.Field("groundLayer", &CurveEffectPoint::groundLayer);
    t.Field("effectParticle", &CurveEffectPoint::effectParticle);
}

namespace {
const char* BoolText(bool b) { return b ? "True" : "False"; }
}  // namespace

void CurveEffectPoint::Awake() {
    const std::string prefix = "[CurveEffectPoint] " + gameObject()->Name();
    if (auto* sphere = GetComponent<engine::SphereCollider>()) {
        sphere->SetEnabled(true);
    } else {
        engine::Log::Warning(prefix + " に SphereCollider が見つかりません。接地を判定できません。", this);
    }
    // A particle system already assigned, for example through the registered field, is kept; the
    // search only fills an empty reference.
    if (!effectParticle) effectParticle = GetComponentInChildren<engine::ParticleSystem>(true);
    if (!effectParticle)
        engine::Log::Warning(prefix + " の子階層に ParticleSystem が見つかりません。", this);
}

bool CurveEffectPoint::IsGroundLayer(int layer) const { return CurveEffectRules::IsInMask(layer, groundLayer); }

void CurveEffectPoint::OnTriggerEnter(engine::Collider* other) {
    if (!other) return;
    const int layer = other->gameObject()->Layer();
    const bool ground = IsGroundLayer(layer);
    // A debug line: every seam of the road raises it, several times a second.
    if (engine::Log::DebugEnabled())
        engine::Log::Debug("[CurveEffectPoint] " + gameObject()->Name() + " TriggerEnter: " +
                               other->gameObject()->Name() + " layer=" + std::to_string(layer) +
                               " groundLayer=" + std::to_string(groundLayer) + " isGround=" + BoolText(ground),
                           this);
    if (ground) ++groundContactCount;
}

void CurveEffectPoint::OnTriggerStay(engine::Collider* other) {
    if (!other) return;
    const int layer = other->gameObject()->Layer();
    // Stay acts only at a count of 0, so it neither adds to entries already counted nor logs again
    // while the contact lasts.
    if (!IsGroundLayer(layer) || groundContactCount != 0) return;
    engine::Log::Info("[CurveEffectPoint] " + gameObject()->Name() + " TriggerStay で接地を補完: " +
                          other->gameObject()->Name() + " layer=" + std::to_string(layer),
                      this);
    groundContactCount = 1;
}

void CurveEffectPoint::OnTriggerExit(engine::Collider* other) {
    if (!other || !IsGroundLayer(other->gameObject()->Layer())) return;
    // The clamp matters because Stay counts one contact however many colliders are inside. If two
    // entries were missed, the count is 1; the first exit makes it 0, and a second exit right
    // after would otherwise make it -1, so the next entry would only bring it back to 0.
    groundContactCount = std::max(0, groundContactCount - 1);
}

void CurveEffectPoint::OnDisable() { groundContactCount = 0; }

// Called every frame by the driver: the particle system is told only when its state
// has to change, so a running spray is not restarted.
void CurveEffectPoint::PlayEffect() {
    // The particle system's own state is tested, not isPlaying, so a system that stopped by itself
    // is started again at the next call.
    if (engine::ParticleSystem* p = effectParticle.Get(); p && !p->IsPlaying()) p->Play();
    isPlaying = true;
}

void CurveEffectPoint::StopEffect() {
    if (engine::ParticleSystem* p = effectParticle.Get(); p && p->IsPlaying()) p->Stop();
    isPlaying = false;
}

std::vector<engine::Ref<CurveEffectPoint>> CurveEffectPoint::CollectUnder(const engine::Component& owner,
                                                                         int32_t groundLayer, const char* warning) {
    std::vector<engine::Ref<CurveEffectPoint>> points;
    for (CurveEffectPoint* p : owner.GetComponentsInChildren<CurveEffectPoint>(false)) {
        p->SetGroundLayer(groundLayer);
        points.emplace_back(p);
    }
    if (points.empty()) engine::Log::Warning(warning, &owner);
    return points;
}

bool CurveEffectPoint::DriveSprays(const std::vector<engine::Ref<CurveEffectPoint>>& points,
                                   const engine::Vector3& centre, const engine::Vector3& right, bool shouldPlay,
                                   float steer) {
    bool any = false;
    for (const auto& ref : points) {
        CurveEffectPoint* p = ref.Get();
        if (!p) continue;  // destroyed since the driver collected it
        // Signed distance along right: with centre x = 2, right = (1, 0, 0) and a point at x =
        // 1.5, side is -0.5, which is left of centre.
        const float side = engine::Vector3::Dot(p->transform()->Position() - centre, right);
        if (shouldPlay && p->IsGrounded() && CurveEffectRules::IsOuterSide(side, steer)) {
            p->PlayEffect();
            any = true;
        } else {
            // Reached as soon as one condition fails, so a point that lifts off or ends up on the
            // inner side stops in that same call.
            p->StopEffect();
        }
    }
    return any;
}
