/*
 * Registers the sound records by pairing a text key with a member. The settings record holds four
 * entries, which are described by the two entry records registered above it, with their own
 * enabled, clip and volume keys.
 */
#include "ragdoll/SoundSettings.h"

#include "engine/assets/FieldCodec.h"
#include "engine/audio/AudioSource.h"

ENGINE_REGISTER_RECORD(SeEntry) {
    t.Field("enabled", &SeEntry::enabled);
    t.Field("clip", &SeEntry::clip);
    t.Field("volume", &SeEntry::volume);
}

ENGINE_REGISTER_RECORD(SeArrayEntry) {
    t.Field("enabled", &SeArrayEntry::enabled);
    t.Field("clips", &SeArrayEntry::clips);
    t.Field("volume", &SeArrayEntry::volume);
}

ENGINE_REGISTER_RECORD(SoundSettings) {
    t.Field("seDrawStart", &SoundSettings::seDrawStart);
    t.Field("seRagdollBreak", &SoundSettings::seRagdollBreak);
    t.Field("seRagdollPartBreak", &SoundSettings::seRagdollPartBreak);
    t.Field("seClear", &SoundSettings::seClear);
}
