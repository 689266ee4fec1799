/*
 * Copies a compiled template into a scene. The Instantiate overloads and the free functions over
 * them all end in Build, which walks the prepared nodes twice: first to create objects and
 * components, then to write field values, as a field may refer to an object later in the list. A
 * construction scope held across both passes keeps components from awaking early. If a pass throws
 * a std::exception, the partial copy is destroyed and the error is thrown again with the place it
 * happened.
 */
#include "engine/assets/Template.h"

#include "engine/assets/AssetError.h"
#include "engine/core/Assert.h"
#include "engine/scene/Scene.h"

namespace engine {

const std::string& Template::RootName() const {
    // The function returns a reference, so the empty case needs a string that outlives the call.
    static const std::string none;
    return _nodes.empty() ? none : _nodes.front().name;
}

bool Template::RootHasComponent(const std::string& typeName) const {
    if (_nodes.empty()) return false;
    for (const ComponentSpec& c : _nodes.front().components)
        if (c.type && c.type->name == typeName) return true;
    return false;
}

GameObject* Template::Instantiate(Transform* parent, Scene* scene) const { return Build(parent, scene, nullptr, nullptr); }

GameObject* Template::Instantiate(const Vector3& position, const Quaternion& rotation, Transform* parent,
                                  Scene* scene) const {
    return Build(parent, scene, &position, &rotation);
}

// position and rotation must be both null or both set: only position is tested before the two are
// dereferenced.
GameObject* Template::Build(Transform* parent, Scene* scene, const Vector3* position, const Quaternion* rotation) const {
    if (!_complete || _nodes.empty())
        throw AssetError(_file, "", "", "", "template '" + _name + "' did not finish loading and cannot be instantiated");
    // A parent decides the scene and the scene argument is then ignored, so a copy lands in its
    // parent's scene.
    Scene* s = parent ? parent->scene() : (scene ? scene : Scene::Active());
    ENGINE_ASSERT(s != nullptr, "Instantiate('" + _name + "') with no parent and no active scene");
    if (!s) return nullptr;

    const size_t n = _nodes.size();
    std::vector<GameObject*> objects(n, nullptr);
    std::vector<Component*> components(static_cast<size_t>(_componentCount), nullptr);
    // Index of each node's first component in the flat array: nodes with 2, 0 and 3 components get
    // offsets 0, 2 and 2.
    std::vector<int> offsets(n, 0);
    GameObject* root = nullptr;
    // Where we are, for the message if something throws.
    const Node* node = nullptr;
    const ComponentSpec* compSpec = nullptr;
    const Setter* setter = nullptr;

    // Opened outside the try so that it is still open in the handler, where the failed copy is
    // destroyed before its components could awake.
    Scene::ConstructionScope construction(*s);
    try {
        // Pass 1: objects and components (nothing awakes while the scope is open).
        int next = 0;
        for (size_t i = 0; i < n; ++i) {
            node = &_nodes[i];
            // Parents precede their children in _nodes, so the parent's slot is already filled.
            Transform* p = node->parent < 0 ? parent : objects[static_cast<size_t>(node->parent)]->transform();
            GameObject* go = s->CreateGameObject(node->name, p);
            objects[i] = go;
            if (i == 0) root = go;
            // Deactivate before adding components, so none of them is woken by the switch.
            if (!node->active) go->SetActive(false);
            go->SetLayer(node->layer);
            go->SetTag(node->tag);
            Transform* t = go->transform();
            t->SetLocalPosition(node->position);
            t->SetLocalRotation(node->rotation);
            t->SetLocalScale(node->scale);
            // Replaces the root's local placement with a world one, which depends on the parent
            // given at creation.
            if (i == 0 && position) t->SetPositionAndRotation(*position, *rotation);
            offsets[i] = next;
            for (const ComponentSpec& c : node->components) {
                compSpec = &c;
                std::unique_ptr<Component> made(c.type->createComponent());
                // Set while unattached: switching an attached behaviour would wake it now.
                if (c.enabled && c.type->isBehaviour) static_cast<Behaviour*>(made.get())->SetEnabled(*c.enabled);
                components[static_cast<size_t>(next++)] = go->AddComponent(std::move(made));
            }
            compSpec = nullptr;
        }
        // Pass 2: field values; every reference target exists now.
        RefResolver resolver(objects.data(), components.data(), offsets.data());
        for (size_t i = 0; i < n; ++i) {
            node = &_nodes[i];
            for (size_t k = 0; k < node->components.size(); ++k) {
                compSpec = &node->components[k];
                // Pass 1 filled the array in this same order, so offset plus k is the component
                // made from spec k.
                void* instance = compSpec->type->instanceOf(components[static_cast<size_t>(offsets[i]) + k]);
                for (const Setter& st : compSpec->setters) {
                    setter = &st;
                    // References are numbered within the setter's own file, and the scope maps
                    // them to this tree: with nodes {0, 3, 4}, its node 1 is objects[3].
                    resolver.SetScope(_scopes[static_cast<size_t>(st.scope)].nodes.data());
                    st.apply(instance, resolver);
                }
                // Cleared so that an error raised between components is not blamed on the last
                // field written.
                setter = nullptr;
            }
        }
    } catch (const std::exception& e) {
        if (root) GameObject::DestroyImmediate(root);
        // Names the file of the closest known spot: the setter's, else the node's, else the
        // template's own.
        const std::string file = setter ? _scopes[static_cast<size_t>(setter->scope)].file
                                        : (node ? _scopes[static_cast<size_t>(node->scope)].file : _file);
        throw AssetError(file, node ? node->path : "", compSpec ? compSpec->type->name : "", setter ? setter->key : "",
                         std::string("instantiating '") + _name + "' failed: " + e.what());
    }
    return root;
}

GameObject* Instantiate(const Template& original, Transform* parent, Scene* scene) {
    return original.Instantiate(parent, scene);
}

GameObject* Instantiate(const Template& original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent) {
    return original.Instantiate(position, rotation, parent);
}

}  // namespace engine
