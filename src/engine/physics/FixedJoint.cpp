/*
 * Registers the component with the shared joint fields alone, adding none itself.
 */
#include "engine/physics/FixedJoint.h"
#include "engine/physics/Rigidbody.h"

#include "engine/physics/Rigidbody.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(FixedJoint) { RegisterJointFields(t); }

}  // namespace engine
