/*
 * Turns a death cause into text in two independent ways: a Japanese description and the plain
 * enumerator name. Both switches list every enumerator and have no default, so a new cause needs a
 * case in each. The results are string literals: they live as long as the program and must not be
 * freed.
 */
#include "common/DeathCause.h"

const char* Describe(DeathCause cause) {
    switch (cause) {
        case DeathCause::ImpulseDeathBone: return "死亡ボーンが衝撃閾値を超えて激突";
        case DeathCause::Contact: return "死亡ボーンが他オブジェクトに接触";
        case DeathCause::PartBreak: return "死亡対象パーツの関節が破断";
        case DeathCause::KillGround: return "KillGround レイヤーの地面に接触";
        case DeathCause::KillZone: return "KillZone に接触";
        case DeathCause::HitCube: return "即死キューブに接触";
        case DeathCause::HitCubeContactTime: return "キューブに一定時間接触";
        case DeathCause::BothFeetDetach: return "両脚の関節が破断してボードから脱離";
        case DeathCause::DetachedFromBoard: return "本体がボードから一定距離離脱";
        case DeathCause::FallOutOfBounds: return "落下死（落下死亡 Y を下回った）";
        case DeathCause::ForceKill: return "強制キル（デバッグ/サンプル）";
        // Breaks out instead of returning, so that Unknown and unlisted numbers share the single
        // fallback below.
        case DeathCause::Unknown: break;
    }
    // Unknown, and values that no build of the game defines (old or corrupt data).
    return "原因不明";
}

// The value 7 gives "HitCubeContactTime", while 12, which has no enumerator, matches no case and
// leaves the switch for the final return.
const char* DeathCauseName(DeathCause cause) {
    switch (cause) {
        case DeathCause::ImpulseDeathBone: return "ImpulseDeathBone";
        case DeathCause::Contact: return "Contact";
        case DeathCause::PartBreak: return "PartBreak";
        case DeathCause::KillGround: return "KillGround";
        case DeathCause::KillZone: return "KillZone";
        case DeathCause::HitCube: return "HitCube";
        case DeathCause::HitCubeContactTime: return "HitCubeContactTime";
        case DeathCause::BothFeetDetach: return "BothFeetDetach";
        case DeathCause::DetachedFromBoard: return "DetachedFromBoard";
        case DeathCause::FallOutOfBounds: return "FallOutOfBounds";
        case DeathCause::ForceKill: return "ForceKill";
        case DeathCause::Unknown: break;
    }
    return "Unknown";
}
