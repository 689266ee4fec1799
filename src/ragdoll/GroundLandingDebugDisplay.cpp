/*
 * Combines two sources into one history: suppressed deaths arrive through a static event, and the
 * end of the grace time is noticed by polling in Tick. Update runs Tick only while the display
 * switch is on, whereas the event adds entries whenever the component is enabled. Both go through
 * Append, which caps the list. OnGUI then draws what Lines builds from the ragdoll's present state
 * and that history.
 */
#include "ragdoll/GroundLandingDebugDisplay.h"

#include <algorithm>
#include <cstdio>

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/DebugPanel.h"
#include "engine/ui/Gui.h"
#include "ragdoll/IGroundStateProvider.h"
#include "ragdoll/Ragdoll.h"
#include "ragdoll/RagdollPart.h"
#include "ragdoll/RagdollSettings.h"

namespace {
std::string Fixed(float v, int decimals) {
    char b[48];
    std::snprintf(b, sizeof b, "%.*f", decimals, static_cast<double>(v));
    return b;
}
}  // namespace

void GroundLandingDebugDisplay::OnEnable() {
    // The handler reaches the component through a Ref that it tests on each call, not through a
    // bare this pointer.
    const engine::Ref<GroundLandingDebugDisplay> self(this);
    _token = RagdollPart::OnImpulseDeathSuppressed.Add([self](RagdollPart* part, float impulse, float angle) {
        if (self) self->OnImpulseDeathSuppressed(part, impulse, angle);
    });
}

void GroundLandingDebugDisplay::OnDisable() {
    RagdollPart::OnImpulseDeathSuppressed.Remove(_token);
    _token = 0;
}

const DebugApp* GroundLandingDebugDisplay::Settings() {
    // A null result is remembered through _loadTried, so Update and OnGUI do not retry the load
    // every frame.
    if (!debugApp && !_loadTried) {
        _loadTried = true;
        debugApp = DebugApp::LoadPackaged(this);
    }
    return debugApp.get();
}

void GroundLandingDebugDisplay::Append(const Entry& e) {
    entries.push_back(e);
    // The lower bound keeps the entry just added when maxEntries is 0, and stops a negative value
    // from becoming a huge size_t that would lift the cap.
    const size_t limit = static_cast<size_t>(std::max(maxEntries, 1));
    while (entries.size() > limit) entries.erase(entries.begin());
}

void GroundLandingDebugDisplay::OnImpulseDeathSuppressed(RagdollPart* part, float impulse, float angleDeg) {
    Append({engine::Time::TimeSinceStart(), EntryKind::Saved, part ? part->gameObject()->Name() : std::string("(null)"),
            impulse, angleDeg});
}

void GroundLandingDebugDisplay::Update() {
    // While the switch is off, nothing expires by age and the armed state is not followed, so only
    // the cap in Append limits the list.
    const DebugApp* app = Settings();
    if (app && app->showGroundLandingDebug) Tick();
}

void GroundLandingDebugDisplay::Tick() {
    // The search is repeated on each tick until it finds a ragdoll.
    if (!ragdoll)
        if (engine::Scene* s = scene()) ragdoll = s->FindObjectOfType<::Ragdoll>();
    const float now = engine::Time::TimeSinceStart();
    // Walking from the back lets an erase shift only entries already checked. With a lifetime of
    // 6, an entry from t = 10 is still kept at 16 and goes on the first tick after that.
    if (entryLifetimeSeconds > 0.0f)
        for (size_t i = entries.size(); i-- > 0;)
            if (now - entries[i].Time > entryLifetimeSeconds) entries.erase(entries.begin() + static_cast<long>(i));

    const ::Ragdoll* body = ragdoll.Get();
    const IGroundStateProvider* provider = body ? body->GroundStateProvider() : nullptr;
    const RagdollSettings* settings = body ? body->Settings() : nullptr;
    if (!provider || !settings) {
        // Forgetting the state keeps a lost provider from counting as elapsed grace; the next tick
        // with a provider only sets a new starting point.
        hasArmedState = false;
        return;
    }
    const bool armed = settings->groundLandingImpulseDeathSuppressionEnabled &&
                       provider->WasGroundedWithin(settings->groundLandingGroundedGraceSeconds);
    // Only the change from armed to not armed is logged. With a grace of 0.5 s and the last
    // grounded moment at t = 3, the state stays armed up to 3.5 and the next tick adds one row.
    if (hasArmedState && wasArmed && !armed) Append({now, EntryKind::GraceElapsed, "-", 0.0f, 0.0f});
    wasArmed = armed;
    hasArmedState = true;
}

std::vector<GroundLandingDebugDisplay::Line> GroundLandingDebugDisplay::Lines() const {
    using engine::DebugPanel;
    std::vector<Line> out;
    // The state is read afresh here instead of from wasArmed, so the text matches the moment of
    // drawing.
    const ::Ragdoll* body = ragdoll.Get();
    const IGroundStateProvider* provider = body ? body->GroundStateProvider() : nullptr;
    if (provider) {
        const bool grounded = provider->IsGrounded();
        out.push_back({grounded ? std::string("接地: YES")
                                : "接地: NO（" + Fixed(provider->TimeSinceGrounded(), 2) + "s 前に離地）",
                       DebugPanel::White});
        const RagdollSettings* settings = body->Settings();
        // Missing settings give the same row as a suppression that is switched off.
        const bool enabled = settings && settings->groundLandingImpulseDeathSuppressionEnabled;
        const float grace = settings ? settings->groundLandingGroundedGraceSeconds : 0.0f;
        if (!enabled) {
            out.push_back({"抑制: 無効（設定 OFF）", DebugPanel::Grey});
        } else if (provider->WasGroundedWithin(grace)) {
            // With a grace of 0.5 s and 0.2 s off the ground, the row shows 0.30 s left; the clamp
            // keeps the figure from going negative.
            out.push_back({grounded ? std::string("抑制: ARMED（接地中／垂直衝撃なら死亡回避）")
                                    : "抑制: ARMED（猶予残り " +
                                          Fixed(std::max(grace - provider->TimeSinceGrounded(), 0.0f), 2) + "s）",
                           DebugPanel::Cyan, true});
        } else {
            out.push_back({"抑制: DISARMED（猶予経過／着地でも死亡しうる）", DebugPanel::Yellow});
        }
    } else {
        out.push_back({"状態: プロバイダ未接続（Play 開始後に接続）", DebugPanel::White});
        // The blank row stands in for the suppression row, so the history heading is the third
        // line in both cases.
        out.push_back({"", DebugPanel::White});
    }
    out.push_back({"── history ──", DebugPanel::White});
    if (entries.empty()) out.push_back({"(まだイベントは発生していません)", DebugPanel::Grey});
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        if (it->Kind == EntryKind::Saved)
            out.push_back({"t=" + Fixed(it->Time, 2) + "s " + it->BoneName + " imp=" + Fixed(it->Impulse, 1) +
                               " ang=" + Fixed(it->AngleDeg, 0) + "° → SAVED(死亡回避)",
                           DebugPanel::Cyan});
        else
            out.push_back({"t=" + Fixed(it->Time, 2) + "s 接地猶予が経過 → 抑制OFF(以降は着地でも死亡しうる)",
                           DebugPanel::Yellow});
    }
    return out;
}

void GroundLandingDebugDisplay::OnGUI() {
    const DebugApp* app = Settings();
    if (!app || !app->showGroundLandingDebug || !engine::Gui::Active()) return;
    const float font = std::max(static_cast<float>(app->debugFontSize), 8.0f);
    // Keeps rows from overlapping when the configured height is small: a font of 12 with a line
    // height of 10 gives 14.
    const float line = std::max(app->debugUILineHeight, font + 2.0f);
    const float w = std::min(static_cast<float>(engine::Screen::Width()) - 20.0f, 30.0f * font);
    // Lines returns three fixed rows plus the entries, and the title takes one more, so two
    // entries need 6. An empty list still shows a placeholder row, which is why none and one both
    // need 5.
    const float rows = entries.size() < 2 ? 5.0f : static_cast<float>(entries.size() + 4);
    engine::DebugPanel panel({10.0f, 10.0f, w, line * rows + 16.0f}, Title, font, line);
    for (const Line& l : Lines()) panel.Line(l.text, l.color, l.bold);
}

ENGINE_REGISTER_COMPONENT(GroundLandingDebugDisplay) {
    t.Field("debugApp", &GroundLandingDebugDisplay::debugApp);
    t.Field("ragdoll", &GroundLandingDebugDisplay::ragdoll);
    t.Field("maxEntries", &GroundLandingDebugDisplay::maxEntries);
    t.Field("entryLifetimeSeconds", &GroundLandingDebugDisplay::entryLifetimeSeconds);
}
