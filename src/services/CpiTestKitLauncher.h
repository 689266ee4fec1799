#pragma once
// Makes sure one cost-per-install reporter runs: when it starts and none exists, it
// creates one from the packaged template "Ovelto/HyperCasual/Prefabs/CpiTestKit".
#include "engine/assets/Reflect.h"
#include "engine/scene/Behaviour.h"

namespace Ovelto::HyperCasual {

class CpiTestKit;

class CpiTestKitLauncher : public engine::Behaviour {
public:
    ENGINE_COMPONENT(CpiTestKitLauncher)

    static constexpr const char* TemplateName = "Ovelto/HyperCasual/Prefabs/CpiTestKit";

    /// The kit found or created; null when the template is missing (logged).
    CpiTestKit* EnsureKit();

    void Start() override { EnsureKit(); }
};

}  // namespace Ovelto::HyperCasual
