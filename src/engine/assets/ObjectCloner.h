#pragma once
// Copies a live object tree through the field tables: the same names, layers, tags,
// active flags and local placement, a new component of the same type for each, and
// every declared field copied. References that point inside the copied tree are
// pointed at the copies; references outside it are kept. Only declared fields are
// copied; runtime state of the components is not.
namespace engine {

class GameObject;
class Transform;

class ObjectCloner {
public:
    /// Copies original (with its children) under parent, or as a root of original's scene.
    /// Components awake after the whole copy is built. Throws AssetError, leaving nothing
    /// behind, when a component's type is not registered.
    static GameObject* Clone(const GameObject& original, Transform* parent = nullptr);
};

/// Copy of a live object (see ObjectCloner::Clone); original may not be null.
GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr);

}  // namespace engine
