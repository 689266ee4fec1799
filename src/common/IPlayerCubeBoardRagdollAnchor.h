#pragma once
// How the goal area sees the cube board's ragdoll anchor. Implemented by the anchor.
class IPlayerCubeBoardRagdollAnchor {
public:
    virtual ~IPlayerCubeBoardRagdollAnchor() = default;
    /// The goal was reached: separation from the board no longer counts as death.
    virtual void NotifyGoal() = 0;
};
