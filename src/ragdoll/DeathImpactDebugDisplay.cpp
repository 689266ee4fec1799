/*
 * Fills a short list from a static ragdoll-part event and draws it in a debug panel. OnEnable
 * subscribes and keeps the token that OnDisable hands back. OnGUI takes the switch and sizes from
 * Settings and the text from Lines, which walks the list backwards.
 */
#include "ragdoll/DeathImpactDebugDisplay.h"

#include <algorithm>
#include <cstdio>

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/platform/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/DebugPanel.h"
#include "engine/ui/Gui.h"
#include "ragdoll/RagdollPart.h"

namespace {
std::string F2(float v) {
    char b[48];
    std::snprintf(b, sizeof b, "%.2f", static_cast<double>(v));
    return b;
}
}  // namespace

void DeathImpactDebugDisplay::OnEnable() {
    entries.reserve(MaxEntries);
    // The handler holds a Ref and tests it before use, so a call that finds it empty does nothing.
    const engine::Ref<DeathImpactDebugDisplay> self(this);
    _token = RagdollPart::OnDeathBoneImpact.Add([self](RagdollPart* part, float impulse, float threshold) {
        if (self) self->OnDeathBoneImpact(part, impulse, threshold);
    });
}

void DeathImpactDebugDisplay::OnDisable() {
    RagdollPart::OnDeathBoneImpact.Remove(_token);
    _token = 0;
}

void DeathImpactDebugDisplay::OnDeathBoneImpact(RagdollPart* part, float impulse, float threshold) {
    if (impulse < threshold) return;
    // The name is copied as text, so a row does not depend on the part afterwards. With 10 entries
    // present, the eleventh is added first and the oldest then erased.
    entries.push_back({part ? part->gameObject()->Name() : std::string("(null)"), impulse, threshold, true});
    while (static_cast<int>(entries.size()) > MaxEntries) entries.erase(entries.begin());
}

std::vector<std::string> DeathImpactDebugDisplay::Lines() const {
    std::vector<std::string> out;
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        out.push_back(it->BoneName + " imp=" + F2(it->Impulse) + " th=" + F2(it->Threshold) +
                      (it->ExceededThreshold ? " ☠" : ""));
    return out;
}

const DebugApp* DeathImpactDebugDisplay::Settings() {
    // The flag allows one load attempt; without it, a load that gave null would be repeated at
    // every OnGUI call.
    if (!debugApp && !_loadTried) {
        _loadTried = true;
        debugApp = DebugApp::LoadPackaged(this);
    }
    return debugApp.get();
}

void DeathImpactDebugDisplay::OnGUI() {
    const DebugApp* app = Settings();
    if (!app || !app->showDeathImpactDebug || entries.empty() || !engine::Gui::Active()) return;
    const float font = static_cast<float>(app->debugFontSize);
    const float line = app->debugUILineHeight;
    // On a screen 600 wide this gives 580, and the panel then starts at 600 - 10 - 580 = 10,
    // leaving equal margins.
    const float w = std::min(static_cast<float>(engine::Screen::Width()) - 20.0f, 720.0f);
    // One row more than the entries: three entries at line height 20 need 20 * 4 + 20 = 100.
    const float h = line * static_cast<float>(entries.size() + 1) + 20.0f;
    engine::DebugPanel panel({static_cast<float>(engine::Screen::Width()) - 10.0f - w, 10.0f, w, h}, Title, font, line);
    for (const std::string& text : Lines()) panel.Line(text, engine::DebugPanel::Red);
}

ENGINE_REGISTER_COMPONENT(DeathImpactDebugDisplay) { t.Field("debugApp", &DeathImpactDebugDisplay::debugApp); }
