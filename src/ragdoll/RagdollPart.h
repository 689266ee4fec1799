#pragma once
// A bone of the ragdoll that feels impacts. It turns contacts into deaths (impulses on
// death bones, touches of anything outside the own ragdoll), blows parts away and forces
// arm breaks on hard hits, and turns a broken joint into a detached limb (and a death
// when the limb is vital). Every part of every ragdoll raises the same class-wide events,
// which the sound controller and the debug displays listen to.
//
// A part with no ragdoll above it works against the null ragdoll: it never kills, never
// blows away and never reports non-lethal collisions.
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Reflect.h"
#include "engine/core/Vector3.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Event.h"
#include "engine/scene/Ref.h"
#include "ragdoll/IRagdollPart.h"
#include "ragdoll/RagdollSettings.h"

namespace engine {
class Collision;
class Rigidbody;
}  // namespace engine
class Ragdoll;

class RagdollPart : public engine::Behaviour, public IRagdollPart {
public:
    ENGINE_COMPONENT(RagdollPart)

    /// What a contact was like, for listeners of non-lethal collisions.
    struct CollisionInfo {
        float impulse = 0.0f;        ///< magnitude of the contact's total impulse (N s)
        float relativeSpeed = 0.0f;  ///< magnitude of the two bodies' relative velocity (m/s)
        int32_t otherLayer = 0;      ///< physics layer of the other collider's object
        engine::Vector3 normal;      ///< normal of the first contact point; zero without points
    };

    /// Every contact of a death bone while impulse death is on, lethal or not, dead or alive:
    /// (part, impulse, threshold).
    static inline engine::Event<RagdollPart*, float, float> OnDeathBoneImpact;
    /// A lethal death-bone impulse excused as a ground landing: (part, impulse, degrees from vertical).
    static inline engine::Event<RagdollPart*, float, float> OnImpulseDeathSuppressed;
    /// The physics engine broke the part's joint.
    static inline engine::Event<RagdollPart*> OnPartBroken;
    /// A contact after which the ragdoll still lives.
    static inline engine::Event<RagdollPart*, const CollisionInfo&> OnNonLethalCollision;

    std::shared_ptr<const RagdollSettings> ragdollSettings;  ///< normally the ragdoll's asset; null: contacts ignored

    /// The owning ragdoll, or the null ragdoll (also once the owner is destroyed); never null.
    IRagdoll* Ragdoll() const override;
    /// The nearest Ragdoll on this object or an ancestor found at creation; may be null.
    ::Ragdoll* RagdollComponent() const { return _ragdollComponent.Get(); }

    /// Death bone: the object name holds an entry of ragdollDeathBones (case-sensitive).
    bool IsDeathBone() const;
    /// Part-break death bone: the name holds an entry of ragdollPartBreakDeathBones.
    bool IsPartBreakDeathBone() const;
    /// Arm part: the name holds an entry of ragdollArmPartBreakBones, ignoring case.
    bool IsArmBone() const;
    /// Objects on this layer (taken mod 32) never break arms.
    bool IsArmBreakIgnoredLayer(int layer) const;

    /// Whether name holds one of the fragments as a substring; false for an empty list.
    static bool NameContainsAny(const std::string& name, const std::vector<std::string>& fragments, bool ignoreCase);
    /// Angle (degrees, 0..90) between the line of an impulse and the vertical; 90 for an
    /// impulse of squared length under 1e-6.
    static float ImpulseAngleFromVerticalDeg(const engine::Vector3& impulse);
    /// Whether an impulse lies within maxAngleDeg of the vertical (either way up); never
    /// for an impulse of squared length under 1e-6.
    static bool IsVerticalImpulse(const engine::Vector3& impulse, float maxAngleDeg);

    /// What the part's latest contact touched: the object's name and its ancestors' up
    /// to the scene root, innermost first, joined by '/' ("Collider3/Road0/Course/Level2");
    /// empty before any contact. The death message names what killed the rider from it.
    const std::string& LastContactPath() const { return _lastContactPath; }

    /// Finds the ragdoll above.
    void Awake() override;
    /// Contact begin: impact death, blow-away, arm breaks, contact death, non-lethal report.
    void OnCollisionEnter(const engine::Collision& collision) override;
    /// A joint on this object broke: detach the limb, maybe die, recolour, shake, sound.
    void OnJointBreak(float breakForce) override;

protected:
    /// Physical side of a detached limb: unparent, drop fixed joints, leave the stabiliser,
    /// slow down for a while. Variants may keep the limb attached.
    virtual void OnPartDetachedPhysics();

private:
    /// Sets the part's character joint to break at the next steps (force limit 1 N).
    void ForceBreakJoint();
    /// Impulse of -normal x ragdollPartBreakForce x forceMultiplier on the part's body.
    void BlowAway(const engine::Vector3& normal, float forceMultiplier);
    /// High drag for detachSlowDuration, then the old drag again.
    engine::Routine SlowDetachedPart(engine::Ref<engine::Rigidbody> rb);
    float GetForceMultiplier(const engine::Collision& collision) const;
    bool IsGroundLanding(const engine::Collision& collision) const;

    engine::Ref<::Ragdoll> _ragdollComponent;
    std::string _lastContactPath;
};
