#pragma once
// What a field codec sees while it decodes one JSON value: where it is (file, object
// path, component, field path) for error messages, and, inside templates, a way to
// ask for references to objects and components of the same template. References
// cannot be set while decoding (the target does not exist yet); the codec registers
// a fixup that the template applies after it has built every object.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

class Object;
class GameObject;
class Component;

/// One step from a value to a value inside it (a list element, a record field).
using LocatorStep = std::function<void*(void*)>;

/// Finds the objects a template's references point at while it is being instantiated.
/// Nodes are numbered per template file ("scope"); slot -1 is the object's Transform.
class RefResolver {
public:
    RefResolver(GameObject* const* objects, Component* const* components, const int* componentOffsets)
        : _objects(objects), _components(components), _componentOffsets(componentOffsets) {}
    /// Switches to the node numbering of one template file.
    void SetScope(const int* scopeToFlat) { _scope = scopeToFlat; }
    /// The game object of node (gameObject) or its component in slot (-1: Transform).
    Object* Resolve(int node, int slot, bool gameObject) const;

private:
    GameObject* const* _objects;
    Component* const* _components;
    const int* _componentOffsets;
    const int* _scope = nullptr;
};

/// A reference inside a decoded value, set once the objects exist.
struct RefFixup {
    int node = 0;
    int slot = -1;
    bool gameObject = false;
    std::vector<LocatorStep> path;           ///< from the field value to the Ref inside it
    void (*assign)(void* ref, Object* target) = nullptr;
    void Apply(void* fieldValue, const RefResolver& resolver) const;
};

/// What a Ref field asks for: {"ref": path, "component": type, "index": n}.
struct RefRequest {
    std::string path;       ///< from the file's root object; "." is the root itself
    std::string component;  ///< registered type name; empty: the first that fits
    int index = 0;          ///< n-th match on the object
    bool gameObject = false;          ///< Ref<GameObject>: the object itself
    bool acceptsTransform = false;    ///< the Ref's type is a base of Transform
    bool (*accepts)(Component*) = nullptr;  ///< does a component fit the Ref's type
    std::string targetType;           ///< for messages
};

struct RefTarget {
    int node = 0;
    int slot = -1;
};

/// Implemented by the template compiler: turns a path into a node of the file's scope.
class IReferenceScope {
public:
    virtual ~IReferenceScope() = default;
    /// Throws AssetError (through ctx.Fail) when the path or component does not exist.
    virtual RefTarget ResolveReference(const RefRequest& request, const class ReadContext& ctx) = 0;
};

class ReadContext {
public:
    /// file: shown in messages; refs: null outside templates (references then fail).
    explicit ReadContext(std::string file, IReferenceScope* refs = nullptr);

    const std::string& File() const { return _file; }
    std::string ObjectPath() const { return _objectPathSource ? _objectPathSource() : _objectPath; }
    const std::string& ComponentName() const { return _component; }
    const std::string& FieldPath() const { return _fieldPath; }
    void SetObjectPath(std::string path) {
        _objectPath = std::move(path);
        _objectPathSource = nullptr;
    }
    /// The object path made by source when a message needs it (a deep tree's paths are
    /// long, and most steps raise no message).
    void SetObjectPathSource(std::function<std::string()> source) {
        _objectPath.clear();
        _objectPathSource = std::move(source);
    }
    void SetComponent(std::string name) { _component = std::move(name); }

    /// Appends to the field path for as long as it lives.
    class PathScope {
    public:
        PathScope(std::string& path, size_t keep) : _path(&path), _keep(keep) {}
        PathScope(PathScope&& o) noexcept : _path(o._path), _keep(o._keep) { o._path = nullptr; }
        PathScope(const PathScope&) = delete;
        PathScope& operator=(const PathScope&) = delete;
        PathScope& operator=(PathScope&&) = delete;
        ~PathScope() {
            if (_path) _path->resize(_keep);
        }

    private:
        std::string* _path;
        size_t _keep;
    };
    /// ".name" (or "name" at the start) for the duration of the scope.
    [[nodiscard]] PathScope Field(std::string_view name);
    /// "[i]" for the duration of the scope.
    [[nodiscard]] PathScope Index(size_t i);
    /// "[\"key\"]" (map entries) for the duration of the scope.
    [[nodiscard]] PathScope Key(std::string_view key);
    /// Resets the field path (a new field of the same component).
    void ClearFieldPath() { _fieldPath.clear(); }

    /// Throws AssetError with the current location and detail.
    [[noreturn]] void Fail(const std::string& detail) const;
    /// Throws "expected <expected>, got <what j is>".
    [[noreturn]] void WrongType(std::string_view expected, const nlohmann::json& got) const;
    /// Short description of a JSON value for messages: "string \"x\"", "number 3", "an array of 2".
    static std::string Describe(const nlohmann::json& j);

    // ---- references (templates only) ----
    bool AllowsReferences() const { return _refs != nullptr; }
    /// Resolves the request now (a missing path fails here) and records a fixup that
    /// assigns the target to the Ref at the current locator when the template is built.
    void AddReference(const RefRequest& request, void (*assign)(void* ref, Object* target));

    /// Descends one step into the value being decoded (list element, record field).
    class LocatorScope {
    public:
        explicit LocatorScope(ReadContext* ctx) : _ctx(ctx) {}
        LocatorScope(LocatorScope&& o) noexcept : _ctx(o._ctx), _prevValid(o._prevValid) { o._ctx = nullptr; }
        LocatorScope(const LocatorScope&) = delete;
        LocatorScope& operator=(const LocatorScope&) = delete;
        LocatorScope& operator=(LocatorScope&&) = delete;
        ~LocatorScope();

    private:
        friend class ReadContext;
        ReadContext* _ctx;
        bool _prevValid = true;
        bool _pushed = false;
    };
    [[nodiscard]] LocatorScope Locate(LocatorStep step);
    /// Marks a value that has no stable address (a property): references inside fail.
    [[nodiscard]] LocatorScope NoLocator();

    /// Collects the fixups of one field value for as long as it lives.
    class FixupSink {
    public:
        FixupSink(ReadContext& ctx, std::vector<RefFixup>& into);
        FixupSink(const FixupSink&) = delete;
        FixupSink& operator=(const FixupSink&) = delete;
        ~FixupSink();

    private:
        ReadContext& _ctx;
        std::vector<RefFixup>* _prevSink;
        std::vector<LocatorStep> _prevLocator;
        bool _prevValid;
    };

private:
    std::string _file;
    std::string _objectPath;
    std::function<std::string()> _objectPathSource;
    std::string _component;
    std::string _fieldPath;
    IReferenceScope* _refs;
    std::vector<RefFixup>* _sink = nullptr;
    std::vector<LocatorStep> _locator;
    bool _locatorValid = true;
};

}  // namespace engine
