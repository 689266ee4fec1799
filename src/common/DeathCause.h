#pragma once
// Why a rider died. The values are fixed (logs, saved reports and debug displays
// carry them as numbers), so new causes only ever get new numbers.
#include <cstdint>

enum class DeathCause : int32_t {
    Unknown = 0,             ///< no cause recorded
    ImpulseDeathBone = 1,    ///< a death bone struck something above its impulse threshold
    Contact = 2,             ///< a death bone touched an object outside its own ragdoll
    PartBreak = 3,           ///< the joint of a part whose loss is lethal broke
    KillGround = 4,          ///< the body touched ground on the kill-ground layer
    KillZone = 5,            ///< the body or board touched a kill zone
    HitCube = 6,             ///< the body touched an instant-death cube
    HitCubeContactTime = 7,  ///< the body stayed in contact with a cube for a set time
    BothFeetDetach = 8,      ///< both leg joints broke and the body left the board
    DetachedFromBoard = 9,   ///< the body moved a set distance away from the board
    FallOutOfBounds = 10,    ///< the board fell below the fall-death height
    ForceKill = 11,          ///< forced kill from a debug or sample control
};

/// The fixed description text of a death cause (UTF-8); "原因不明" for Unknown and for
/// any value outside the table.
const char* Describe(DeathCause cause);

/// The enumerator's name ("ImpulseDeathBone", "KillGround", ...), for reports; "Unknown"
/// for Unknown and for any value outside the table.
const char* DeathCauseName(DeathCause cause);
