// Object: names and process-unique instance ids.
#include "engine/core/Object.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

TEST(Object, InstanceIdsAreUniqueAndNeverReused) {
    std::set<int64_t> ids;
    int64_t last = 0;
    for (int i = 0; i < 100; ++i) {
        auto o = std::make_unique<engine::Object>();  // freed at once: its id must not come back
        EXPECT_GT(o->GetInstanceID(), last);
        last = o->GetInstanceID();
        ids.insert(last);
    }
    EXPECT_EQ(ids.size(), 100u);
    engine::Object named;
    EXPECT_EQ(named.Name(), "");
    named.SetName("Hips");
    EXPECT_EQ(named.Name(), "Hips");
}
