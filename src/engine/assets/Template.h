#pragma once
// A template: a tree of game objects with their components and field values, loaded
// from a JSON file once ("compiled": every value decoded, every reference resolved to
// an object of the tree) so that making a copy in a scene is a tight loop over
// prepared data. See docs/templates.md for the file format.
//
//   auto level = engine::Resources::LoadTemplate("Level0");   // null when missing
//   engine::GameObject* go = engine::Instantiate(*level, transform());
//   Level* l = engine::Instantiate<Level>(*level, transform()); // the root's Level
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/Reflect.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"

namespace engine {

class GameObject;
class Scene;
class Transform;

class Template {
public:
    /// Resource name ("Level0", "Ovelto/Prefabs/FpsView").
    const std::string& Name() const { return _name; }
    /// File it was compiled from.
    const std::string& File() const { return _file; }
    /// Number of objects a copy has (root included).
    int ObjectCount() const { return static_cast<int>(_nodes.size()); }
    /// Name of the root object of a copy.
    const std::string& RootName() const;
    /// Whether the root object has a component of the registered type name ("Level").
    bool RootHasComponent(const std::string& typeName) const;
    /// False while the template is still being compiled (or when compiling failed).
    bool IsComplete() const { return _complete; }

    /// Builds a copy under parent (keeping the template's local placement) or, with no
    /// parent, as a root of scene (null: the active scene). Every component awakes after
    /// the whole tree is built and its fields and references are set. On failure throws
    /// AssetError and leaves nothing of the copy in the scene.
    GameObject* Instantiate(Transform* parent = nullptr, Scene* scene = nullptr) const;
    /// Same, with the root placed at a world position and rotation.
    GameObject* Instantiate(const Vector3& position, const Quaternion& rotation, Transform* parent = nullptr,
                            Scene* scene = nullptr) const;

private:
    friend class TemplateBuild;

    struct Setter {
        int scope = 0;      ///< file whose node numbering the setter's references use
        std::string key;    ///< field path, for messages
        FieldSetter apply;
    };
    struct ComponentSpec {
        const TypeInfo* type = nullptr;
        std::optional<bool> enabled;
        std::vector<Setter> setters;
    };
    struct Node {
        std::string name;
        int parent = -1;  ///< index in _nodes; -1 for the root
        int layer = 0;
        bool active = true;
        std::string tag = "Untagged";
        Vector3 position;
        Quaternion rotation;
        Vector3 scale = Vector3::One();
        std::vector<ComponentSpec> components;
        std::string path;  ///< "Root/Child", for messages
        int scope = 0;     ///< file that declared the object
    };
    /// One template file inside this one: its file name and its nodes' positions here.
    struct Scope {
        std::string file;
        std::vector<int> nodes;
    };

    GameObject* Build(Transform* parent, Scene* scene, const Vector3* position, const Quaternion* rotation) const;

    std::string _name;
    std::string _file;
    std::vector<Node> _nodes;  ///< pre-order: parents before children, children in order
    std::vector<Scope> _scopes;
    int _componentCount = 0;
    bool _complete = false;
};

/// Copy of a template (see Template::Instantiate).
GameObject* Instantiate(const Template& original, Transform* parent = nullptr, Scene* scene = nullptr);
/// Copy with the root at a world position and rotation.
GameObject* Instantiate(const Template& original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);
/// Copy of a template, returning the root's component T (null when the root has none).
template <class T>
T* Instantiate(const Template& original, Transform* parent = nullptr, Scene* scene = nullptr) {
    GameObject* go = Instantiate(original, parent, scene);
    return go ? go->GetComponent<T>() : nullptr;
}

}  // namespace engine
