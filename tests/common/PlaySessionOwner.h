#pragma once
// Holds a fixture's play session. Fixtures derive from it before SceneFixture, so that the
// session, and with it the data folder, outlives the scene: the scene's teardown still
// saves, and an analytics check it started may still be writing into the folder.
//
//   class BoardWorld : protected PlaySessionOwner, public SceneFixture {
//       void SetUp() override { session.emplace(PlaySession::Options{...}); }
//   };
#include <optional>

#include "common/PlaySession.h"

namespace testsupport {

struct PlaySessionOwner {
    std::optional<PlaySession> session;
};

}  // namespace testsupport
