#include "engine/core/Object.h"

namespace engine {

namespace {
int64_t nextInstanceId = 1;  // main thread only, as all scene objects
}

Object::Object() : _instanceId(nextInstanceId++), _life(std::make_shared<ObjectLife>()) { _life->target = this; }

Object::~Object() { _life->target = nullptr; }

}  // namespace engine
