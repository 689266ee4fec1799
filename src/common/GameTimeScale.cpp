/*
 * Recomputes the product from the map on a change instead of adjusting the old one, so a factor of
 * 0 can be taken away again without dividing by it.
 */
#include "common/GameTimeScale.h"

#include "engine/core/Time.h"

void GameTimeScale::Set(const std::string& who, float factor) {
    _factors[who] = factor > 0.0f ? factor : 0.0f;  // NaN fails factor > 0
    Apply();
}

void GameTimeScale::Clear(const std::string& who) {
    // An unknown name leaves the engine's scale unwritten.
    if (_factors.erase(who)) Apply();
}

float GameTimeScale::Factor(const std::string& who) {
    const auto it = _factors.find(who);
    return it == _factors.end() ? 1.0f : it->second;
}

float GameTimeScale::Effective() {
    float product = 1.0f;
    for (const auto& [who, factor] : _factors) product *= factor;
    return product;
}

void GameTimeScale::Reset() {
    _factors.clear();
    engine::Time::SetTimeScale(1.0f);
}

void GameTimeScale::Apply() { engine::Time::SetTimeScale(Effective()); }
