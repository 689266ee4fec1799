#include "ragdoll/RagdollPartV115.h"

#include "engine/assets/FieldCodec.h"

ENGINE_REGISTER_COMPONENT(RagdollPartV115) {
    // The field is declared on the base class; the table is per type.
    using SettingsField = std::shared_ptr<const RagdollSettings> RagdollPartV115::*;
    t.Field("ragdollSettings", static_cast<SettingsField>(&RagdollPart::ragdollSettings));
}
