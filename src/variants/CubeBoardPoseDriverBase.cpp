/*
 * Drives a ragdoll's pose from the state of the cube board: each physics step picks one authored
 * pose, adds a smoothed lean, turns it with the board's heading and hands the stabilizer a target
 * rotation per bone. Awake finds the controller, Start looks up poses and bones by name and notes
 * the starting heading, and FixedUpdate works from those results. Bone names tie the pose data,
 * the bone cache and the stabilizer together. OnGUI draws the state these steps leave behind.
 */
#include "variants/CubeBoardPoseDriverBase.h"

#include <cmath>
#include <cstdio>
#include <exception>

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/DebugPanel.h"
#include "engine/ui/Gui.h"
#include "ragdoll/Ragdoll.h"
#include "ragdoll/RagdollStabilizer.h"
#include "variants/CubeBoardControllerBase.h"

using engine::Quaternion;
using engine::Vector3;
using Choice = CubeBoardRules::PoseChoice;

namespace {

const char* TrueFalse(bool b) { return b ? "True" : "False"; }

}  // namespace

// Null when no controller was found or when it is of another type, so callers test the result each
// time.
CubeBoardControllerBase* CubeBoardPoseDriverBase::Controller() const {
    return dynamic_cast<CubeBoardControllerBase*>(controller.Get());
}

// Points into the table of targets rather than at a copy; null until ApplyPose has sent a target
// for that bone.
const engine::Quaternion* CubeBoardPoseDriverBase::AppliedTarget(const std::string& boneName) const {
    auto it = debugAppliedTargets.find(boneName);
    return it == debugAppliedTargets.end() ? nullptr : &it->second;
}

void CubeBoardPoseDriverBase::Awake() {
    controller = FindController();
    debugApp = DebugApp::LoadPackaged(this);
}

void CubeBoardPoseDriverBase::Start() {
    const std::string tag = std::string("[") + LogName() + "] ";
    if (!ragdoll || !stabilizer || !settings) {
        engine::Log::Warning(tag + "ragdoll / stabilizer / settings のいずれかが未設定です。ポーズ駆動を行いません。", this);
        return;
    }
    // Poses by exact name.
    if (!settings->poseData) {
        engine::Log::Warning(tag + "settings.poseData が未設定です。", this);
    } else {
        // The lookups go through this held reference and FixedUpdate uses the pointers found here,
        // so changing a pose name in the settings later does not change the pose used.
        _poseDataHeld = settings->poseData;
        standPose = _poseDataHeld->FindPose(settings->standPoseName);
        crouchPose = _poseDataHeld->FindPose(settings->crouchPoseName);
        steerLeftPose = _poseDataHeld->FindPose(settings->steerLeftPoseName);
        steerRightPose = _poseDataHeld->FindPose(settings->steerRightPoseName);
        jumpPose = _poseDataHeld->FindPose(settings->jumpPoseName);
        // A missing stand pose is the one that warns; the other four stay null and reach the pose
        // choice as unavailable.
        if (!standPose) engine::Log::Warning(tag + "ポーズ '" + settings->standPoseName + "' が見つかりません。", this);
    }
    // Bones by name; the first of a name wins.
    ragdoll->gameObject()->VisitPreOrder(false, [&](const engine::GameObject* go) {
        boneCache.try_emplace(go->Name(), go->transform());
        return true;
    });
    // Counts for the overlay: a pose of 15 bones with 13 names found in the cache shows as 13/15.
    if (standPose) {
        debugBonesTotal = static_cast<int>(standPose->bones.size());
        for (const auto& b : standPose->bones)
            if (boneCache.count(b.boneName)) ++debugBonesMatched;
    }
    if (const CubeBoardControllerBase* c = Controller()) {
        // Must be captured before the first ApplyPose below, because BaseRotation measures the
        // turn from this heading.
        initialBoardYaw = CubeBoardRules::HeadingRotation(c->YawForward());
        initialYawCaptured = true;
    }
    // Gives the bones targets at once, without lean, instead of leaving that to the first choice
    // in FixedUpdate.
    if (standPose) ApplyPose(*standPose, 0.0f, BaseRotation());
}

// The turn made since Start, or identity when the option is off, no heading was captured or the
// controller is gone. A board that started at 30 degrees of yaw and now heads to 75 gives 45.
Quaternion CubeBoardPoseDriverBase::BaseRotation() const {
    const CubeBoardControllerBase* c = Controller();
    if (!orientTargetsToBoardYaw || !initialYawCaptured || !c) return Quaternion::Identity();
    // Pose angles are authored for the starting heading and turn with it.
    return CubeBoardRules::HeadingRotation(c->YawForward()) * Quaternion::Inverse(initialBoardYaw);
}

const CubeBoardPoseDriverBase::Pose* CubeBoardPoseDriverBase::PoseFor(Choice choice) const {
    switch (choice) {
        case Choice::Stand: return standPose;
        case Choice::Crouch: return crouchPose;
        case Choice::SteerLeft: return steerLeftPose;
        case Choice::SteerRight: return steerRightPose;
        case Choice::Jump: return jumpPose;
        case Choice::None: return nullptr;
    }
    // Reached when the value matches none of the enumerators.
    return nullptr;
}

void CubeBoardPoseDriverBase::FixedUpdate() {
    const CubeBoardControllerBase* c = Controller();
    if (!stabilizer || !c) return;
    // Set before a pose is chosen, so the overlay can show a running drive even when no pose
    // results.
    poseDriveRan = true;
    CubeBoardRules::PoseInputs in;
    in.grounded = c->IsGrounded();
    in.pointerDown = c->PointerDown();
    in.controlEnabled = c->IsControlEnabled();
    in.steerInput = c->SteerInput();
    in.direction = c->CurrentInputDirection();
    in.steerThreshold = steerPoseThreshold;
    in.hasStand = standPose != nullptr;
    in.hasCrouch = crouchPose != nullptr;
    in.hasLeft = steerLeftPose != nullptr;
    in.hasRight = steerRightPose != nullptr;
    in.hasJump = jumpPose != nullptr;
    lastChoice = CubeBoardRules::ChoosePose(in);
    const Pose* pose = PoseFor(lastChoice);
    lastSelectedPoseName = pose ? pose->poseName : "(null pose)";
    // Told on every step that gets this far, before the return below, so the hook also hears when
    // crouching has ended without a new pose.
    OnPoseChosen(lastChoice == Choice::Crouch && crouchPose);
    if (!pose || !settings) return;
    const float dt = engine::Time::FixedDeltaTime();
    // Half steer with a maximum of 20 degrees and a scale of 1 aims for 10 degrees; a lifted
    // finger aims for 0, so the lean eases back.
    const float target = c->PointerDown() ? c->SteerInput() * settings->maxLeanAngle * leanScale : 0.0f;
    // Covers a share of the remaining gap each step: with a share of 0.25 and a target of 10, the
    // lean goes 0, 2.5, 4.375.
    currentLean += (target - currentLean) * CubeBoardRules::ExpBlend(leanSmoothSpeed, dt);
    ApplyPose(*pose, currentLean, BaseRotation());
}

// Sends one target per listed bone, skipping any whose name contains "Foot". Lean is in degrees
// and base is the heading turn.
void CubeBoardPoseDriverBase::ApplyPose(const Pose& pose, float lean, const Quaternion& base) {
    RagdollStabilizer* s = stabilizer.Get();
    if (!s || !settings) return;
    for (const RagdollPoseData::BonePose& bone : pose.bones) {
        // The feet are held by the anchor.
        if (bone.boneName.find("Foot") != std::string::npos) continue;
        Vector3 e = bone.localEulerAngles;
        // Only the hips take the lean directly; the angles were copied above, so the authored pose
        // stays unchanged.
        if (bone.boneName == "Hips") e += settings->leanEulerAxis * lean;
        // Stays identity for a bone that is not cached or has no parent, so its angles then count
        // from the world axes.
        Quaternion parent = Quaternion::Identity();
        auto it = boneCache.find(bone.boneName);
        if (it != boneCache.end() && it->second)
            if (const engine::Transform* p = it->second->Parent()) parent = p->Rotation();
        // The order matters: the pose angles apply within the parent's current rotation, and the
        // heading turn is applied last, about the world axes.
        const Quaternion target = base * (parent * Quaternion::Euler(e));
        s->UpdateBoneTargetRotation(bone.boneName, target);
        debugAppliedTargets[bone.boneName] = target;
    }
}

void CubeBoardPoseDriverBase::OnGUI() {
    const DebugApp* d = debugApp.get();
    if (!d || !d->showPoseDebugUI || !engine::Gui::Active()) return;
    using engine::Color;
    using engine::DebugPanel;
    // Everything scales from the font size, held to at least 8: that gives lines of 12, a width of
    // 160 and a height of 256.
    const float f = static_cast<float>(std::max(d->debugFontSize, 8));
    const float line = 1.5f * f;
    const float titleSize = DebugPanel::ScaledTitleSize(f);
    const float width = 20.0f * f;
    // Anchored to the right edge with a margin of 10: on a screen 1080 wide, a panel of 160 starts
    // at 910.
    DebugPanel panel(engine::Rect(static_cast<float>(engine::Screen::Width()) - width - 10.0f, 10.0f, width,
                                  line * 19.0f + f + 20.0f),
                     "PoseDriver Debug", f, line, 10.0f, titleSize);
    panel.SetLineScreenY(titleSize + 20.0f);
    char text[160];
    panel.Line(std::string("driveRan     : ") + TrueFalse(poseDriveRan), DebugPanel::Condition(poseDriveRan));
    std::snprintf(text, sizeof text, "refs(rag/stab/set): %s/%s/%s", TrueFalse(ragdoll != nullptr),
                  TrueFalse(stabilizer != nullptr), TrueFalse(settings != nullptr));
    panel.Line(text, DebugPanel::Condition(ragdoll && stabilizer && settings));
    std::snprintf(text, sizeof text, "poseCache S/C/L/R/J: %d/%d/%d/%d/%d", standPose ? 1 : 0, crouchPose ? 1 : 0,
                  steerLeftPose ? 1 : 0, steerRightPose ? 1 : 0, jumpPose ? 1 : 0);
    panel.Line(text, DebugPanel::Condition(crouchPose != nullptr));
    if (const CubeBoardControllerBase* c = Controller()) {
        panel.Line(std::string("pointerDown  : ") + TrueFalse(c->PointerDown()));
        panel.Line(std::string("controlEnable: ") + TrueFalse(c->IsControlEnabled()));
        panel.Line(std::string("grounded     : ") + TrueFalse(c->IsGrounded()),
                   c->IsGrounded() ? DebugPanel::Green : Color(1.0f, 0.8f, 0.4f, 1.0f));
        panel.Line(std::string("inputDir     : ") + InputDirectionName(c->CurrentInputDirection()),
                   c->CurrentInputDirection() == InputDirection::Down ? DebugPanel::Green : DebugPanel::White);
        panel.Line(std::string("prevDir      : ") + InputDirectionName(c->PreviousInputDirection()));
        std::snprintf(text, sizeof text, "steerInput   : %.2f  (th:%.2f)", c->SteerInput(), steerPoseThreshold);
        panel.Line(text);
    }
    panel.Line("selectedPose : " + lastSelectedPoseName,
               settings && lastSelectedPoseName == settings->crouchPoseName ? DebugPanel::Green : DebugPanel::White);
    std::snprintf(text, sizeof text, "boneMatch    : %d/%d", debugBonesMatched, debugBonesTotal);
    panel.Line(text, DebugPanel::Condition(debugBonesTotal > 0 && debugBonesMatched == debugBonesTotal));
    // A sample of four bones, each showing how far it is from its target. A bone missing from the
    // cache or without a target gets a line saying so instead.
    for (const char* name : {"Hips", "Left_Arm", "Left_Leg", "Left_Thigh"}) {
        auto it = boneCache.find(name);
        const engine::Transform* bone = it == boneCache.end() ? nullptr : it->second.Get();
        if (!bone) {
            std::snprintf(text, sizeof text, "%-10s: no-transform", name);
            panel.Line(text, DebugPanel::Red);
            continue;
        }
        const Quaternion* target = AppliedTarget(name);
        if (!target) {
            std::snprintf(text, sizeof text, "%-10s: no-target", name);
            panel.Line(text);
            continue;
        }
        // A quaternion and its negative are the same rotation, so the sign of the dot product is
        // dropped.
        const float dot = std::fabs(Quaternion::Dot(bone->Rotation(), *target));
        // The angle between two rotations is twice the arc cosine, turned into degrees: a dot of
        // 0.966 gives about 30. Nearly equal rotations count as 0.
        const float angle = dot > 0.999999f ? 0.0f : 2.0f * std::acos(std::min(dot, 1.0f)) * 57.29578f;
        const engine::Rigidbody* rb = bone->gameObject()->GetComponent<engine::Rigidbody>();
        char tail[64];
        if (rb) {
            std::snprintf(tail, sizeof tail, " kin=%s av=%.1f", TrueFalse(rb->IsKinematic()),
                          rb->AngularVelocity().Magnitude());
        } else {
            std::snprintf(tail, sizeof tail, " no-rb");
        }
        std::snprintf(text, sizeof text, "%-8s:e%.0f%s", name, angle, tail);
        // The condition holds while the bone is less than 30 degrees from its target.
        panel.Line(text, DebugPanel::Condition(angle < 30.0f));
    }
}
