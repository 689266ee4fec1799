/*
 * Looks the canvas up on each call, so re-parenting needs no refresh.
 */
#include "engine/ui/Graphic.h"

#include "engine/ui/Canvas.h"

namespace engine {

Canvas* Graphic::GetCanvas() const { return GetComponentInParent<Canvas>(); }

}  // namespace engine
