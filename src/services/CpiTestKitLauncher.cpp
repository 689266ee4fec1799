/*
 * Finds a CpiTestKit in the launcher's scene or instantiates one from the packaged template; the
 * search comes first, so a repeated call returns the kit it finds instead of making another.
 */
#include "services/CpiTestKitLauncher.h"

#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "services/CpiTestKit.h"

namespace Ovelto::HyperCasual {

CpiTestKit* CpiTestKitLauncher::EnsureKit() {
    engine::Scene* s = scene();
    if (!s) return nullptr;
    if (CpiTestKit* existing = s->FindObjectOfType<CpiTestKit>()) return existing;
    std::shared_ptr<const engine::Template> kitTemplate;
    // A load that throws and one that yields null both end in a logged error and a null result, so
    // callers must check the pointer.
    try {
        kitTemplate = engine::Resources::LoadTemplate(TemplateName);
    } catch (const std::exception& e) {
        engine::Log::Exception(e, this);
        return nullptr;
    }
    if (!kitTemplate) {
        engine::Log::Error(std::string("[CpiTestKitLauncher] ") + TemplateName + " が見つかりません。", this);
        return nullptr;
    }
    // A root object of its own, so that it outlives whatever the launcher sits under.
    return engine::Instantiate<CpiTestKit>(*kitTemplate, nullptr, s);
}

}  // namespace Ovelto::HyperCasual

using Ovelto::HyperCasual::CpiTestKitLauncher;

ENGINE_REGISTER_COMPONENT(CpiTestKitLauncher) {}
