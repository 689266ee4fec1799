#pragma once
// The ghost and the instant replay, a settings asset loaded by the name "ReplaySettings".
// The ghost is the level's best clear riding along, translucent, beside the live run.
// The instant replay plays the last seconds before a crash (and a little after) again in
// slow motion from a side or chase camera once the retry delay has run out; a drag scrubs
// through it, a tap goes on to the retry. A crash is a death by an impact: a fall into the
// lava or onto a kill strip goes straight to the retry unless replayDeathsWithoutImpact
// is set. Code defaults below.
#include <memory>

#include "engine/assets/Reflect.h"
#include "engine/core/Color.h"

namespace engine {
class Object;
}

struct ReplaySettings {
    ENGINE_RECORD(ReplaySettings)

    bool showGhost = true;                                 ///< the best clear rides along
    engine::Color ghostColor{0.55f, 0.85f, 1.0f, 0.35f};   ///< the ghost's colour; alpha is how solid it looks
    bool instantReplay = true;                             ///< a crash plays again before the retry
    bool replayDeathsWithoutImpact = false;                ///< also a fall into a kill zone, onto the kill ground or out of bounds
    float replayBeforeCrashSeconds = 3.0f;                 ///< game s played before the death (≥ 0)
    float replayAfterCrashSeconds = 1.0f;                  ///< game s played after it (≥ 0)
    float replayRate = 0.5f;                               ///< game s played per real s (0.05..1: slow motion)
    bool sideCamera = true;                                ///< from the side; false: from behind (chase)
    float cameraDistance = 4.5f;                           ///< m from the body
    float cameraHeight = 1.2f;                             ///< m above it
    float endHoldSeconds = 0.6f;                           ///< real s the last picture stays
    float tapMaxSeconds = 0.35f;                           ///< real s a press may last and still be a tap
    float tapMaxPixels = 24.0f;                            ///< px a press may move and still be a tap

    /// The packaged asset; null (after logging why) when it cannot be loaded.
    static std::shared_ptr<const ReplaySettings> LoadPackaged(const engine::Object* context);
};
