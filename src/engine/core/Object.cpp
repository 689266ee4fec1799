#include "engine/core/Object.h"

namespace engine {

namespace {
int64_t nextInstanceId = 1;  // main thread only, as all scene objects
}

Object::Object() : _instanceId(nextInstanceId++) {}

}  // namespace engine
