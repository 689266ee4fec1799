// Registers the test rider pieces so that test level templates can hold them.
#include "game/TestLevels.h"

using testsupport::RecordingPlayer;
using testsupport::TestRagdoll;

ENGINE_REGISTER_COMPONENT(TestRagdoll) {}
ENGINE_REGISTER_COMPONENT(RecordingPlayer) {}
