/*
 * Tracks the newest renderer; destroying an older one leaves it current.
 */
#include "engine/render/Renderer.h"

namespace engine {

Renderer::Renderer() { _current = this; }

Renderer::~Renderer() {
    if (_current == this) _current = nullptr;
}

}  // namespace engine
