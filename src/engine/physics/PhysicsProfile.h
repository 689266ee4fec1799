#pragma once
// Where the time of a physics step goes: PhysicsWorld::Simulate timed by stage, read with
// PhysicsWorld::Profile() (benchmarks, the debug overlay).
#include <cstdint>

namespace engine {

/// Microseconds of wall time spent in each stage of a step.
struct PhysicsStageTimes {
    double syncUs = 0.0;       ///< structure, moved transforms, kinematic moves, drag
    double bulletUs = 0.0;     ///< Bullet's own step (collision detection, solver, integration)
    double writeBackUs = 0.0;  ///< spin caps and guards, poses written to the transforms
    double contactsUs = 0.0;   ///< touching pairs diffed into reports, joint breaks
    double deliveryUs = 0.0;   ///< reports handed to the components' handlers

    double TotalUs() const { return syncUs + bulletUs + writeBackUs + contactsUs + deliveryUs; }
    PhysicsStageTimes& operator+=(const PhysicsStageTimes& o) {
        syncUs += o.syncUs;
        bulletUs += o.bulletUs;
        writeBackUs += o.writeBackUs;
        contactsUs += o.contactsUs;
        deliveryUs += o.deliveryUs;
        return *this;
    }
};

struct PhysicsProfile {
    PhysicsStageTimes last;   ///< the last step (its delivery once it has been delivered)
    PhysicsStageTimes total;  ///< every step since the world was made or the profile reset
    int64_t steps = 0;        ///< steps in total

    /// Mean microseconds per step of each stage (zeros before the first step).
    PhysicsStageTimes PerStep() const {
        PhysicsStageTimes m;
        if (steps == 0) return m;
        const double n = static_cast<double>(steps);
        m.syncUs = total.syncUs / n;
        m.bulletUs = total.bulletUs / n;
        m.writeBackUs = total.writeBackUs / n;
        m.contactsUs = total.contactsUs / n;
        m.deliveryUs = total.deliveryUs / n;
        return m;
    }
};

}  // namespace engine
