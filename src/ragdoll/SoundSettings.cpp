#include "ragdoll/SoundSettings.h"

#include "engine/assets/FieldCodec.h"

// The clips are declared once the engine has an audio clip asset to point at.
ENGINE_REGISTER_RECORD(SeEntry) {
    t.Field("enabled", &SeEntry::enabled);
    t.Field("volume", &SeEntry::volume);
}

ENGINE_REGISTER_RECORD(SeArrayEntry) {
    t.Field("enabled", &SeArrayEntry::enabled);
    t.Field("volume", &SeArrayEntry::volume);
}

ENGINE_REGISTER_RECORD(SoundSettings) {
    t.Field("seDrawStart", &SoundSettings::seDrawStart);
    t.Field("seRagdollBreak", &SoundSettings::seRagdollBreak);
    t.Field("seRagdollPartBreak", &SoundSettings::seRagdollPartBreak);
    t.Field("seClear", &SoundSettings::seClear);
}
