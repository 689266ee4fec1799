/*
 * Picks a random group for each AB test and keeps it as text in a list whose positions are the
 * test indices. DrawGroups builds that list, and RerollIfDeprecated later replaces a single text
 * in it.
 */
#include "services/AbTestDraw.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"

namespace Ovelto::HyperCasual {

// Texts are appended, so they land at their index only if the list starts empty and the entries
// come in ascending order. Tests 0 and 2 give three texts, the middle one empty.
void AbTestDraw::DrawGroups(const AbTestEntries& entries, std::vector<std::string>& list, bool hasVibrator,
                            const engine::Object* context) {
    for (const std::optional<AbTestEntry>& slot : entries) {
        if (!slot) continue;
        const AbTestEntry& entry = *slot;
        if (entry.values.empty()) {
            engine::Log::Error("SystemService.InitializeAbTest(): Entry has no value. index=" +
                                   std::to_string(entry.index) + " prefix=" + entry.prefix,
                               context);
            continue;
        }
        while (static_cast<int>(list.size()) < entry.index) list.emplace_back();
        if (entry.requiredFeature == RequiredFeature::Vibrator && !hasVibrator) {
            list.push_back(entry.prefix + "_null");
        } else {
            const int pick = engine::Random::Range(0, static_cast<int>(entry.values.size()));
            list.push_back(entry.prefix + "_" + entry.values[static_cast<size_t>(pick)]);
        }
    }
}

std::string AbTestDraw::RerollIfDeprecated(const AbTestEntry& entry, const std::string& deprecatedValueBody,
                                           std::vector<std::string>& list) {
    if (entry.values.empty()) return {};
    if (entry.index < 0 || entry.index >= static_cast<int>(list.size())) return {};
    std::string& stored = list[static_cast<size_t>(entry.index)];
    // The whole text must match, so a group that merely begins with the deprecated value is kept.
    if (stored != entry.prefix + "_" + deprecatedValueBody) return {};
    // Copied first, because stored refers to the list element that is overwritten below.
    std::string old = stored;
    const int pick = engine::Random::Range(0, static_cast<int>(entry.values.size()));
    stored = entry.prefix + "_" + entry.values[static_cast<size_t>(pick)];
    return old;
}

}  // namespace Ovelto::HyperCasual
