#pragma once
// What the riders need of the service hub, without depending on the services folder:
// whether automatic play is on, and the event raised when the debug menu opens.
// Implemented by Ovelto::HyperCasual::SystemService.
#include "engine/scene/Event.h"

namespace Ovelto::HyperCasual {

class IServiceHub {
public:
    virtual ~IServiceHub() = default;
    /// Automatic play switched on from the debug menu.
    virtual bool IsAutoPlay() const = 0;
    /// Raised after the debug menu was shown (game input is blocked by then).
    virtual engine::Event<>& DebugMenuOpened() = 0;
};

}  // namespace Ovelto::HyperCasual
