#pragma once
// Build settings of the maker's event gateway, a settings asset
// ("Ovelto/HyperCasual/EventGateway"). The API key is a secret: it is not kept in the
// packaged asset but read at run time from the environment variable named by
// ApiKeyVariable (the asset's apiKey is used only when that variable is unset).
#include <string>

#include "engine/assets/Reflect.h"

namespace Ovelto::HyperCasual {

struct EventGatewaySettings {
    ENGINE_RECORD(EventGatewaySettings)

    /// Environment variable that holds the API key.
    static constexpr const char* ApiKeyVariable = "WOBBLE_EVENT_GATEWAY_API_KEY";
    /// Length of a well-formed API key.
    static constexpr size_t ApiKeyLength = 39;

    std::string host;    ///< the gateway's host name; empty: no gateway in this build
    std::string apiKey;  ///< fallback when the environment has none; keep empty in packaged assets
};

}  // namespace Ovelto::HyperCasual
