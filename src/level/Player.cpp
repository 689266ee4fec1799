#include "level/Player.h"

// A marker: no serialised fields.
ENGINE_REGISTER_COMPONENT(Player) {}
