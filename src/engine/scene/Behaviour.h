#pragma once
// A component that can be switched off: while disabled it gets no per-frame hooks,
// and OnEnable/OnDisable mark the switch.
#include "engine/scene/Component.h"

namespace engine {

class Behaviour : public Component {
public:
    bool IsEnabledSelf() const override { return _enabled; }
    bool Enabled() const { return _enabled; }
    /// Switches the behaviour; OnEnable/OnDisable follow at once when the object is active.
    void SetEnabled(bool enabled);
    const char* TypeName() const override { return "Behaviour"; }

private:
    bool _enabled = true;
};

}  // namespace engine
