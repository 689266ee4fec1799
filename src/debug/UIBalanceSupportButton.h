#pragma once
// The play screen's balance button: each click moves the rider's protective balance
// sphere to its next mode (off -> on, hidden -> on, shown -> off) and the label says
// which mode it is in. The sphere container is found in the scene at run time (levels
// come and go), and the label is written once a container exists.
#include <array>

#include "engine/assets/Reflect.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "ragdoll/RagdollSphereContainer.h"

namespace engine {
class Text;
}

class UIBalanceSupportButton : public engine::Behaviour {
public:
    ENGINE_COMPONENT(UIBalanceSupportButton)

    /// Label per RagdollSphereContainer::SphereMode value.
    static constexpr std::array<const char*, 3> modeLabels{"Balance: OFF", "Balance: ON", "Balance: Visible"};

    engine::Ref<engine::Text> buttonText;  ///< the label; may be null

    /// The container the button drives now, or null.
    RagdollSphereContainer* SphereContainer() const { return sphereContainer.Get(); }
    bool LabelInitialized() const { return labelInitialized; }
    /// Cycles the container's mode (nothing without one) and writes the label.
    void OnClick();

    void Awake() override;
    void Start() override;
    void LateUpdate() override;

private:
    void FindContainer();
    void WriteLabel();

    engine::Ref<RagdollSphereContainer> sphereContainer;
    bool labelInitialized = false;
};
