// Collision and ContactPoint are plain values; their contract lives in the header.
#include "engine/physics/Collision.h"
