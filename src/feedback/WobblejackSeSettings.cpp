/*
 * Registers the sound definitions and their settings record field by field, and offers the ten
 * definitions as one labelled list to loop over.
 */
#include "feedback/WobblejackSeSettings.h"

ENGINE_REGISTER_RECORD(SeDef) {
    t.Field("enabled", &SeDef::enabled);
    t.Field("clipName", &SeDef::clipName);
    t.Field("volumeDb", &SeDef::volumeDb);
    t.Field("pitch", &SeDef::pitch);
}

ENGINE_REGISTER_RECORD(WobblejackSeSettings) {
    using S = WobblejackSeSettings;
    t.Field("slide", &S::slide);
    t.Field("air", &S::air);
    t.Field("curve", &S::curve);
    t.Field("land", &S::land);
    t.Field("takeoff", &S::takeoff);
    t.Field("snag", &S::snag);
    t.Field("goal", &S::goal);
    t.Field("partBreak", &S::partBreak);
    t.Field("hit", &S::hit);
    t.Field("death", &S::death);
}

// The entries point into this object, so they must not outlive it. The overlay shortens a label to
// the text before its first space, which should therefore stay distinct.
std::array<WobblejackSeSettings::Entry, 10> WobblejackSeSettings::GetAll() const {
    return {{{"slide (loop)", &slide},
             {"air (loop)", &air},
             {"curve (loop)", &curve},
             {"land", &land},
             {"takeoff", &takeoff},
             {"snag", &snag},
             {"goal", &goal},
             {"partBreak", &partBreak},
             {"hit", &hit},
             {"death", &death}}};
}
