/*
 * Registers the gateway's host and key as named fields for engine reflection.
 */
#include "services/EventGatewaySettings.h"

using Ovelto::HyperCasual::EventGatewaySettings;

ENGINE_REGISTER_RECORD(EventGatewaySettings) {
    t.Field("host", &EventGatewaySettings::host);
    t.Field("apiKey", &EventGatewaySettings::apiKey);
}
