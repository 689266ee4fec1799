/*
 * Keeps the raycaster in its scene's UISystem while enabled, where EventSystem::RaycastAll finds
 * it.
 */
#include "engine/ui/BaseRaycaster.h"

#include "engine/scene/Scene.h"
#include "engine/ui/UISystem.h"

namespace engine {

void BaseRaycaster::OnEnable() { scene()->GetSystem<UISystem>().Add(this); }

void BaseRaycaster::OnDisable() { scene()->GetSystem<UISystem>().Remove(this); }

}  // namespace engine
