/*
 * Maps each clear cause to a constant Japanese text through a switch without a default, so a
 * compiler can warn when a new enumerator has no case.
 */
#include "common/ClearCause.h"

const char* Describe(ClearCause cause) {
    switch (cause) {
        case ClearCause::GoalArea: return "GoalArea がプレイヤー本体を検出";
        case ClearCause::GoalAreaPlayerBoard: return "GoalArea が PlayerBoard を検出";
        case ClearCause::PlayerCubeBoard: return "PlayerCubeBoard(v1.1.5) がゴール接触を検出";
        case ClearCause::PlayerCubeBoardV12: return "PlayerCubeBoard(v1.2) がゴール接触を検出";
        case ClearCause::PlayerBoard: return "PlayerBoard がゴール接触を検出";
        case ClearCause::PlayerBallBoard: return "PlayerBallBoard がゴール接触を検出";
        case ClearCause::Debug: return "デバッグ操作による強制クリア";
    }
    // Reached only by numbers without an enumerator, such as 7.
    return "経路不明";
}
