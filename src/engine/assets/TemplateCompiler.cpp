/*
 * Compiles a template's JSON into the flat node list held by a Template. One TemplateBuild does
 * this in three steps: it grows a tree of nodes, embedding nested templates and applying their
 * overrides while merely queueing component fields; it decodes the queued fields into setters; and
 * it flattens the tree. The order matters because a reference may name an object that appears
 * later in the document, and final node indexes exist only after flattening. Until then references
 * use per-file scope lists, which embedding renumbers and flattening translates. A static stack of
 * template names, shared between builds, catches templates that include themselves.
 */
#include "engine/assets/TemplateCompiler.h"

#include <algorithm>
#include <unordered_map>

#include "engine/assets/AssetError.h"
#include "engine/assets/FieldCodec.h"
#include "engine/assets/LayerNames.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"

namespace engine {

namespace {

constexpr const char* kObjectKeys[] = {"name", "layer", "active", "tag", "position", "rotation", "scale",
                                       "components", "children"};
// The object keys plus "template" and "overrides". A key added to kObjectKeys has to be added here
// as well if nested entries are to accept it, since the lists are independent.
constexpr const char* kNestedKeys[] = {"template", "overrides", "name",     "layer",      "active",  "tag",
                                       "position", "rotation",  "scale",    "components", "children"};
// In an override "components" is an object that changes existing components by type name, whereas
// "addComponents" and "addChildren" take the lists that other entries write as "components" and
// "children".
constexpr const char* kOverrideKeys[] = {"name",     "layer",    "active",     "tag",          "position",
                                         "rotation", "scale",    "components", "addComponents", "addChildren"};
constexpr const char* kComponentKeys[] = {"type", "enabled", "fields"};
constexpr const char* kComponentOverrideKeys[] = {"enabled", "fields"};

// Names of the templates now being compiled, outermost first. It is a function static rather than
// a member because a nested compile runs in its own TemplateBuild and still has to see the names
// of the outer ones.
std::vector<std::string>& CompileStack() {
    static std::vector<std::string> stack;
    return stack;
}

// Keeps a name on the compile stack for exactly one scope. The destructor also runs when an
// AssetError unwinds, so a failed compile leaves no name behind that would later look like a
// cycle. Copying is deleted because a copy would pop a second time.
struct StackEntry {
    explicit StackEntry(const std::string& name) { CompileStack().push_back(name); }
    ~StackEntry() { CompileStack().pop_back(); }
    StackEntry(const StackEntry&) = delete;
    StackEntry& operator=(const StackEntry&) = delete;
};

// Joins the keys for an error message: kComponentOverrideKeys gives "enabled, fields". The array
// length N is deduced, so adding a key needs no other change.
template <size_t N>
std::string KeyList(const char* const (&keys)[N]) {
    std::string out;
    for (const char* k : keys) out += (out.empty() ? "" : ", ") + std::string(k);
    return out;
}

template <size_t N>
bool Allowed(const std::string& key, const char* const (&keys)[N]) {
    for (const char* k : keys)
        if (key == k) return true;
    return false;
}

// Gives the part after the last slash, so "levels/Dune" becomes "Dune"; a name without a slash
// comes back whole.
std::string LastSegment(const std::string& name) {
    const size_t slash = name.rfind('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

// Does a component type fit a reference's C++ type? Answered once per pair by asking
// a throw-away instance, since the registry cannot see the class hierarchy.
bool Accepts(const TypeInfo* type, bool (*accepts)(Component*)) {
    struct Answer {
        const TypeInfo* type;
        bool (*accepts)(Component*);
        bool result;
    };
    // The cache lives as long as the program and is searched linearly. A pair is matched by
    // pointer identity, of both the TypeInfo and the check function.
    static std::vector<Answer> answers;
    for (const auto& a : answers)
        if (a.type == type && a.accepts == accepts) return a.result;
    // The probe belongs to no object and is destroyed on return, so a component's constructor has
    // to cope with being run without one.
    std::unique_ptr<Component> probe(type->createComponent());
    const bool result = accepts(probe.get());
    answers.push_back({type, accepts, result});
    return result;
}

}  // namespace

// The state of compiling one file; a friend of Template.
class TemplateBuild final : public IReferenceScope {
public:
    // _file is declared before _ctx and so is initialised first; the context is built from the
    // member, not from the moved-from parameter. Passing this makes the context send references
    // back to ResolveReference.
    TemplateBuild(std::string name, std::string file) : _name(std::move(name)), _file(std::move(file)), _ctx(_file, this) {}

    void Run(const nlohmann::json& doc, Template& out);
    RefTarget ResolveReference(const RefRequest& request, const ReadContext& ctx) override;

private:
    struct Node;
    // One decoded field value. The scope is an index into _scopes and tells which file's node list
    // the setter belongs to; setters decoded by this build carry 0.
    struct Setter {
        int scope;
        std::string key;
        FieldSetter apply;
    };
    struct Comp {
        const TypeInfo* type;
        // Stays empty unless a component entry or an override says "enabled", which keeps "not
        // stated" apart from true.
        std::optional<bool> enabled;
        std::vector<Setter> setters;
    };
    // A mutable tree node used only while building. Parents own their children through unique_ptr,
    // so a Node keeps its address while sibling lists grow, and the raw pointers in _pending, in
    // the scopes and in parent stay valid.
    struct Node {
        std::string name;
        Node* parent = nullptr;
        std::vector<std::unique_ptr<Node>> children;
        int layer = 0;
        bool active = true;
        std::string tag = "Untagged";
        Vector3 position;
        Quaternion rotation;
        Vector3 scale = Vector3::One();
        std::vector<Comp> components;
        int scope = 0;
        // Position in the output list; -1 until Flatten reaches the node.
        int flat = -1;
        int depth = 0;  ///< 0 for the root
    };
    // The objects that one file's references point at, in order of first use. A reference stores
    // its position in this list instead of a final node index, so the same setter keeps working
    // when its template is embedded in another.
    struct Scope {
        std::string file;
        std::vector<Node*> nodes;
        std::unordered_map<const Node*, int> index;  // only used for this file's scope
        int LocalIndex(Node* n) {
            // emplace does nothing if the node is already known, so the old index comes back. The
            // third distinct node gets 2, and asking for it again returns 2 without lengthening
            // the list.
            auto [it, inserted] = index.emplace(n, static_cast<int>(nodes.size()));
            if (inserted) nodes.push_back(n);
            return it->second;
        }
    };
    // Fields waiting to be decoded. The component is held as an index because the node's component
    // vector may still grow and move its elements. The JSON is held as a pointer, so the document
    // has to outlive the build.
    struct Pending {
        Node* node;
        size_t component;
        const nlohmann::json* fields;
    };

    Node* NewNode(Node* parent);
    Node* BuildEntry(const nlohmann::json& e, Node* parent);
    Node* BuildNested(const nlohmann::json& e, Node* parent);
    Node* Embed(const Template& t, Node* parent);
    void ReadObjectProps(const nlohmann::json& e, Node& node);
    void AddComponents(const nlohmann::json& list, Node& node);
    void AddChildren(const nlohmann::json& list, Node& node, const char* key);
    void ApplyOverride(Node& target, const nlohmann::json& o);
    void QueueFields(Node& node, size_t component, const nlohmann::json& fields);
    void DecodePending();
    void Flatten(Template& out);
    Node* Walk(Node* from, std::string_view path, std::string& why) const;
    std::string PathOf(const Node* n) const;
    /// Points messages at an object (null: the file itself) and clears component and field.
    void At(const Node* n);
    template <size_t N>
    void CheckKeys(const nlohmann::json& e, const char* const (&keys)[N], const char* what);

    std::string _name;
    std::string _file;
    ReadContext _ctx;
    std::unique_ptr<Node> _root;
    std::vector<Scope> _scopes;  // [0] is this file
    std::vector<Pending> _pending;
    int _objectCount = 0;
};

// The context keeps the node pointer and the path is put together when a message asks for it, so
// it shows the names as they are at that moment, after any rename.
void TemplateBuild::At(const Node* n) {
    // The path is spelt out only when a message needs it: building it for every step
    // would make loading a deep tree quadratic.
    if (n) _ctx.SetObjectPathSource([this, n] { return PathOf(n); });
    else _ctx.SetObjectPath("");
    _ctx.SetComponent("");
    _ctx.ClearFieldPath();
}

// Collects the names up to the root and joins them in reverse, root name included: a Wheel under
// Car under Level gives "Level/Car/Wheel". Null gives an empty string. Paths read by Walk differ
// in that they leave out the starting object's name.
std::string TemplateBuild::PathOf(const Node* n) const {
    std::vector<const std::string*> names;
    for (const Node* p = n; p; p = p->parent) names.push_back(&p->name);
    std::string path;
    for (auto it = names.rbegin(); it != names.rend(); ++it) path += (path.empty() ? "" : "/") + **it;
    return path;
}

// Refuses keys outside the list, so that a misspelt key is reported with the valid ones rather
// than ignored.
template <size_t N>
void TemplateBuild::CheckKeys(const nlohmann::json& e, const char* const (&keys)[N], const char* what) {
    for (const auto& [key, value] : e.items())
        if (!Allowed(key, keys)) _ctx.Fail("unknown key \"" + key + "\" in " + what + " (keys: " + KeyList(keys) + ")");
}

TemplateBuild::Node* TemplateBuild::NewNode(Node* parent) {
    // Nested templates count with their objects: the limits hold for what a copy builds.
    if (++_objectCount > TemplateCompiler::MaxObjects) {
        At(parent);
        _ctx.Fail("more than " + std::to_string(TemplateCompiler::MaxObjects) + " objects in one template");
    }
    // The root has depth 0, so depth 128 is still accepted and 129 is refused.
    const int depth = parent ? parent->depth + 1 : 0;
    if (depth > TemplateCompiler::MaxDepth) {
        At(parent);
        _ctx.Fail("objects nested more than " + std::to_string(TemplateCompiler::MaxDepth) + " levels deep");
    }
    auto owned = std::make_unique<Node>();
    Node* n = owned.get();
    n->parent = parent;
    n->depth = depth;
    if (parent) parent->children.push_back(std::move(owned));
    else _root = std::move(owned);
    return n;
}

void TemplateBuild::Run(const nlohmann::json& doc, Template& out) {
    StackEntry onStack(_name);
    // This file's scope has to go in before any template is embedded: ResolveReference and newly
    // decoded setters count on index 0 being this file.
    _scopes.push_back(Scope{_file, {}, {}});
    At(nullptr);
    if (!doc.is_object()) _ctx.WrongType("a template object", doc);
    // Tested ahead of the key check, which would otherwise report only an unknown key "type" and
    // not say that the wrong kind of asset was given.
    if (doc.contains("type")) {
        const auto& t = doc["type"];
        _ctx.Fail("this is a settings asset" + (t.is_string() ? " of type '" + t.get<std::string>() + "'" : std::string()) +
                  ", not a template");
    }
    // Nothing is written to out before Flatten, so an error while building or decoding leaves it
    // as it was. Decoding needs the complete tree to resolve paths, and Flatten needs the scope
    // lists that decoding fills.
    BuildEntry(doc, nullptr);
    DecodePending();
    Flatten(out);
}

TemplateBuild::Node* TemplateBuild::BuildEntry(const nlohmann::json& e, Node* parent) {
    if (!e.is_object()) {
        At(parent);
        _ctx.WrongType("an object entry ({\"name\": ...} or {\"template\": ...})", e);
    }
    // This holds for the document's root too, so a whole template can be another one plus changes.
    if (e.contains("template")) return BuildNested(e, parent);
    Node* node = NewNode(parent);
    // The default has to be set before ReadObjectProps, which changes the name only if the entry
    // has one. A root compiled as "levels/Dune" is called "Dune".
    node->name = parent ? "GameObject" : LastSegment(_name);
    ReadObjectProps(e, *node);
    At(node);
    CheckKeys(e, kObjectKeys, "an object");
    if (e.contains("components")) AddComponents(e["components"], *node);
    if (e.contains("children")) AddChildren(e["children"], *node, "children");
    return node;
}

// Expands an entry that uses another template. The entry's own properties, components and children
// are applied before its overrides, so an override path can also reach children added by the same
// entry.
TemplateBuild::Node* TemplateBuild::BuildNested(const nlohmann::json& e, Node* parent) {
    At(parent);
    const auto& ref = e["template"];
    {
        auto f = _ctx.Field("template");
        if (!ref.is_string()) _ctx.WrongType("a template name", ref);
    }
    CheckKeys(e, kNestedKeys, "a nested template");
    const std::string nestedName = ref.get<std::string>();
    // The current template is on the stack as well, so direct inclusion is caught too. If A
    // includes B and B includes A, the stack is A, B and the message reads "A -> B -> A". Without
    // the test the loading would recurse without end.
    if (TemplateCompiler::IsCompiling(nestedName)) {
        std::string chain;
        for (const auto& n : CompileStack()) chain += n + " -> ";
        _ctx.Fail("template '" + nestedName + "' includes itself (" + chain + nestedName + ")");
    }
    std::shared_ptr<const Template> nested;
    try {
        nested = Resources::LoadTemplate(nestedName);
    } catch (const AssetError& err) {
        // The error keeps its own location in the nested file and gains the place of inclusion on
        // its way out, so with several levels each one adds its own link.
        throw err.WithContext("included from " + AssetError::Location(_file, PathOf(parent), "", "") +
                              " as template '" + nestedName + "'");
    }
    if (!nested) _ctx.Fail("template '" + nestedName + "' not found (searched " + Resources::SearchedRootsText() + ")");
    Node* root = Embed(*nested, parent);
    ReadObjectProps(e, *root);
    At(root);
    if (e.contains("components")) AddComponents(e["components"], *root);
    if (e.contains("children")) AddChildren(e["children"], *root, "children");
    if (e.contains("overrides")) {
        const auto& overrides = e["overrides"];
        At(root);
        auto f = _ctx.Field("overrides");
        if (!overrides.is_object()) _ctx.WrongType("an object of \"path\": {changes}", overrides);
        // Resolve every path first, so that a rename in one override cannot move another's target.
        std::vector<std::pair<Node*, const nlohmann::json*>> targets;
        // Paths start at the embedded root and leave out its name. As all of them are resolved
        // before any change is applied, an override cannot target a child that another override
        // adds through "addChildren".
        for (const auto& [path, change] : overrides.items()) {
            std::string why;
            Node* target = Walk(root, path, why);
            if (!target) _ctx.Fail("override \"" + path + "\" targets no object of '" + nestedName + "' (" + why + ")");
            targets.emplace_back(target, &change);
        }
        for (auto& [target, change] : targets) ApplyOverride(*target, *change);
    }
    return root;
}

// Copies a compiled template into this tree as editable nodes. Its scopes are appended to _scopes
// and each scope number moves up by the offset: with one scope present, the nested scopes 0 and 1
// become 1 and 2. The nested setters are already decoded and are copied as they are.
TemplateBuild::Node* TemplateBuild::Embed(const Template& t, Node* parent) {
    const int offset = static_cast<int>(_scopes.size());
    for (const auto& sc : t._scopes) _scopes.push_back(Scope{sc.file, {}, {}});
    std::vector<Node*> made(t._nodes.size(), nullptr);
    for (size_t i = 0; i < t._nodes.size(); ++i) {
        const Template::Node& src = t._nodes[i];
        // Flatten writes parents before their children, so made already holds the parent whenever
        // a child is copied. Index 0 is the nested root and hangs under the given parent.
        Node* n = NewNode(i == 0 ? parent : made[static_cast<size_t>(src.parent)]);
        n->name = src.name;
        n->layer = src.layer;
        n->active = src.active;
        n->tag = src.tag;
        n->position = src.position;
        n->rotation = src.rotation;
        n->scale = src.scale;
        n->scope = src.scope + offset;
        for (const auto& c : src.components) {
            Comp comp{c.type, c.enabled, {}};
            comp.setters.reserve(c.setters.size());
            for (const auto& s : c.setters) comp.setters.push_back(Setter{s.scope + offset, s.key, s.apply});
            n->components.push_back(std::move(comp));
        }
        made[i] = n;
    }
    // Turns the nested template's final indexes back into nodes, keeping the order of each list,
    // because the copied setters refer to positions in it.
    for (size_t s = 0; s < t._scopes.size(); ++s)
        for (int flat : t._scopes[s].nodes) _scopes[static_cast<size_t>(offset) + s].nodes.push_back(made[static_cast<size_t>(flat)]);
    return made.front();
}

// Changes only the properties that are present. That lets one method serve new objects, embedded
// roots and overrides alike: whatever the entry leaves out keeps its default or its nested value.
void TemplateBuild::ReadObjectProps(const nlohmann::json& e, Node& node) {
    if (auto it = e.find("name"); it != e.end()) {
        // Errors in the name are reported at the parent, since the object does not have its new
        // name yet.
        At(node.parent);
        auto f = _ctx.Field("name");
        if (!it->is_string()) _ctx.WrongType("a name string", *it);
        node.name = it->get<std::string>();
        if (node.name.find('/') != std::string::npos) _ctx.Fail("object names cannot contain '/' (paths use it)");
    }
    At(&node);
    if (auto it = e.find("layer"); it != e.end()) {
        auto f = _ctx.Field("layer");
        if (it->is_string()) {
            const int layer = LayerNames::NameToLayer(it->get<std::string>());
            if (layer < 0) _ctx.Fail("unknown layer \"" + it->get<std::string>() + "\"");
            node.layer = layer;
        } else {
            if (!it->is_number()) _ctx.WrongType("a layer number 0..31 or a layer name", *it);
            // Numbers are held to 0..kCount - 1, the same set of layers that names can reach.
            node.layer = static_cast<int>(detail::ReadInteger(*it, 0, LayerNames::kCount - 1, _ctx));
        }
    }
    if (auto it = e.find("active"); it != e.end()) {
        auto f = _ctx.Field("active");
        FieldCodec<bool>::Read(*it, node.active, _ctx);
    }
    if (auto it = e.find("tag"); it != e.end()) {
        auto f = _ctx.Field("tag");
        FieldCodec<std::string>::Read(*it, node.tag, _ctx);
    }
    // Limits each component of position and scale to -1e5..1e5; rotation has no such check.
    const FieldRange placement = FieldRange::Between(-TemplateCompiler::MaxPlacement, TemplateCompiler::MaxPlacement);
    if (auto it = e.find("position"); it != e.end()) {
        auto f = _ctx.Field("position");
        FieldCodec<Vector3>::Read(*it, node.position, _ctx);
        CheckFieldRange(node.position, placement, _ctx);
    }
    if (auto it = e.find("rotation"); it != e.end()) {
        auto f = _ctx.Field("rotation");
        FieldCodec<Quaternion>::Read(*it, node.rotation, _ctx);
    }
    if (auto it = e.find("scale"); it != e.end()) {
        auto f = _ctx.Field("scale");
        // A single number scales evenly: 2 becomes (2, 2, 2).
        if (it->is_number()) {
            const float s = static_cast<float>(detail::ReadNumber(*it, TemplateCompiler::MaxPlacement, _ctx));
            node.scale = {s, s, s};
        } else {
            FieldCodec<Vector3>::Read(*it, node.scale, _ctx);
        }
        CheckFieldRange(node.scale, placement, _ctx);
    }
    _ctx.ClearFieldPath();
}

// Appends to the components the node already has, so those from a nested template keep their
// indexes and pending entries for them stay correct.
void TemplateBuild::AddComponents(const nlohmann::json& list, Node& node) {
    At(&node);
    {
        auto f = _ctx.Field("components");
        if (!list.is_array()) _ctx.WrongType("a list of components", list);
    }
    const TypeRegistry& reg = TypeRegistry::Instance();
    for (size_t i = 0; i < list.size(); ++i) {
        const auto& c = list[i];
        At(&node);
        auto f = _ctx.Field("components");
        auto idx = _ctx.Index(i);
        if (!c.is_object()) _ctx.WrongType("a component ({\"type\": ..., \"fields\": {...}})", c);
        if (!c.contains("type")) _ctx.Fail("a component needs \"type\"");
        const auto& typeJson = c["type"];
        if (!typeJson.is_string()) _ctx.WrongType("a component type name in \"type\"", typeJson);
        const std::string typeName = typeJson.get<std::string>();
        _ctx.SetComponent(typeName);
        CheckKeys(c, kComponentKeys, "a component");
        const TypeInfo* type = reg.Find(typeName);
        // The likelier causes are told apart first: a name shared by two types, then Transform,
        // which is not a component entry here, and only then a spelling suggestion, if the
        // registry has one.
        if (!type) {
            if (reg.IsAmbiguous(typeName))
                _ctx.Fail("component type name '" + typeName + "' is registered by two types; give one a qualified name");
            if (typeName == "Transform") _ctx.Fail("every object has a Transform; set position, rotation and scale on the object");
            const std::string hint = reg.Suggest(typeName, true);
            _ctx.Fail("unknown component type '" + typeName + "'" + (hint.empty() ? "" : " (did you mean '" + hint + "'?)"));
        }
        if (!type->isComponent) _ctx.Fail("'" + typeName + "' is a record type, not a component");
        Comp comp{type, std::nullopt, {}};
        if (auto it = c.find("enabled"); it != c.end()) {
            auto ef = _ctx.Field("enabled");
            if (!type->isBehaviour) _ctx.Fail("'" + typeName + "' is not a Behaviour and cannot be disabled");
            bool enabled = true;
            FieldCodec<bool>::Read(*it, enabled, _ctx);
            comp.enabled = enabled;
        }
        node.components.push_back(std::move(comp));
        // The component was just pushed, so its index is size() - 1. Its fields wait because they
        // may refer to objects that are not built yet.
        if (auto it = c.find("fields"); it != c.end()) QueueFields(node, node.components.size() - 1, *it);
    }
}

void TemplateBuild::AddChildren(const nlohmann::json& list, Node& node, const char* key) {
    At(&node);
    {
        auto f = _ctx.Field(key);
        if (!list.is_array()) _ctx.WrongType("a list of objects", list);
    }
    for (const auto& child : list) BuildEntry(child, &node);
}

void TemplateBuild::QueueFields(Node& node, size_t component, const nlohmann::json& fields) {
    auto f = _ctx.Field("fields");
    if (!fields.is_object()) _ctx.WrongType("an object of field values", fields);
    _pending.push_back(Pending{&node, component, &fields});
}

// Applies one override in a fixed order: existing components, object properties, added components,
// added children. Since "addComponents" comes later, indexes such as "Light[1]" count only
// components that were there before this override's additions.
void TemplateBuild::ApplyOverride(Node& target, const nlohmann::json& o) {
    At(&target);
    if (!o.is_object()) _ctx.WrongType("an object of changes", o);
    CheckKeys(o, kOverrideKeys, "an override");
    // Components are found by their names before a rename changes the path.
    if (auto it = o.find("components"); it != o.end()) {
        auto f = _ctx.Field("components");
        if (!it->is_object()) _ctx.WrongType("an object of \"Type\" or \"Type[i]\": {\"fields\": {...}}", *it);
        for (const auto& [compSpec, change] : it->items()) {
            std::string typeName = compSpec;
            int index = 0;
            // "Wheel[1]" splits into the type "Wheel" and the index 1; plain "Wheel" means index
            // 0. For an empty key find gives npos, so back() is not called on an empty string.
            if (const size_t br = compSpec.find('['); br != std::string::npos && compSpec.back() == ']') {
                typeName = compSpec.substr(0, br);
                const std::string number = compSpec.substr(br + 1, compSpec.size() - br - 2);
                if (number.empty() || number.size() > 6 || number.find_first_not_of("0123456789") != std::string::npos)
                    _ctx.Fail("component key \"" + compSpec + "\" must be \"Type\" or \"Type[index]\" (index 0..999999)");
                index = std::stoi(number);  // at most six digits: always an int
            }
            size_t slot = target.components.size();
            int seen = 0;
            for (size_t k = 0; k < target.components.size(); ++k)
                if (target.components[k].type->name == typeName && seen++ == index) {
                    slot = k;
                    break;
                }
            if (slot == target.components.size())
                _ctx.Fail("override of component \"" + compSpec + "\": '" + PathOf(&target) + "' has " +
                          (seen ? "only " + std::to_string(seen) : std::string("no")) + " component '" + typeName + "'");
            _ctx.SetComponent(typeName);
            if (!change.is_object()) _ctx.WrongType("an object with \"fields\" and/or \"enabled\"", change);
            CheckKeys(change, kComponentOverrideKeys, "a component override");
            Comp& comp = target.components[slot];
            if (auto en = change.find("enabled"); en != change.end()) {
                auto ef = _ctx.Field("enabled");
                if (!comp.type->isBehaviour) _ctx.Fail("'" + typeName + "' is not a Behaviour and cannot be disabled");
                bool enabled = true;
                FieldCodec<bool>::Read(*en, enabled, _ctx);
                comp.enabled = enabled;
            }
            if (auto fl = change.find("fields"); fl != change.end()) QueueFields(target, slot, *fl);
            _ctx.SetComponent("");
        }
    }
    ReadObjectProps(o, target);
    if (auto it = o.find("addComponents"); it != o.end()) {
        At(&target);
        AddComponents(*it, target);
    }
    if (auto it = o.find("addChildren"); it != o.end()) AddChildren(*it, target, "addChildren");
}

// Decodes the queue in the order it was filled and appends to each component's setters. Setters
// copied by Embed are already there, so those from an override come after the nested template's
// own values.
void TemplateBuild::DecodePending() {
    for (const Pending& p : _pending) {
        Comp& comp = p.node->components[p.component];
        At(p.node);
        _ctx.SetComponent(comp.type->name);
        // Declaration order, so that a property setter sees the fields declared before it.
        std::vector<std::pair<size_t, Setter>> ordered;
        // nlohmann::json keeps object keys sorted by name, so this loop runs alphabetically and
        // not in file order; the sort below restores the order of the type's declaration.
        for (const auto& [key, value] : p.fields->items()) {
            _ctx.ClearFieldPath();
            auto f = _ctx.Field(key);
            ordered.emplace_back(FieldIndex(*comp.type, key), Setter{0, key, PrepareFieldPath(*comp.type, key, value, _ctx)});
        }
        // Stable, so that keys with the same field index stay in the order in which they were
        // read.
        std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (auto& [index, setter] : ordered) comp.setters.push_back(std::move(setter));
    }
    _pending.clear();
}

// Follows child names from the given node; an empty path or "." is the node itself. Among siblings
// with equal names the first one wins. A leading, doubled or trailing slash yields an empty part
// and fails: "Car/" finds Car and then an empty name. On failure the result is null and why holds
// the reason.
TemplateBuild::Node* TemplateBuild::Walk(Node* from, std::string_view path, std::string& why) const {
    if (path.empty() || path == ".") return from;
    Node* cur = from;
    size_t start = 0;
    while (true) {
        const size_t slash = path.find('/', start);
        const std::string_view part = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (part.empty()) {
            why = "empty name in the path";
            return nullptr;
        }
        Node* next = nullptr;
        for (const auto& c : cur->children)
            if (c->name == part) {
                next = c.get();
                break;
            }
        if (!next) {
            why = "'" + PathOf(cur) + "' has no child '" + std::string(part) + "'";
            return nullptr;
        }
        cur = next;
        if (slash == std::string_view::npos) return cur;
        start = slash + 1;
    }
}

// Called through the context while DecodePending reads values. Paths start at the root of this
// build, so they can reach into embedded templates. The result pairs a position in scope 0 with a
// component index, where -1 stands for the object itself or its Transform.
RefTarget TemplateBuild::ResolveReference(const RefRequest& req, const ReadContext& ctx) {
    std::string why;
    Node* node = Walk(_root.get(), req.path, why);
    if (!node) ctx.Fail("reference \"" + req.path + "\" points at no object (" + why + ")");
    const int local = _scopes[0].LocalIndex(node);
    if (req.gameObject) return {local, -1};
    const auto where = [&] { return "'" + PathOf(node) + "'"; };
    if (!req.component.empty()) {
        // Transform is not in the component list, so it needs its own branch, and the only valid
        // index is 0.
        if (req.component == "Transform") {
            if (!req.acceptsTransform) ctx.Fail("a Transform is not a " + req.targetType);
            if (req.index != 0) ctx.Fail(where() + " has one Transform");
            return {local, -1};
        }
        int seen = 0;
        for (size_t k = 0; k < node->components.size(); ++k) {
            const TypeInfo* type = node->components[k].type;
            // The order of the two tests matters: seen is raised only when the name matches, so
            // the index counts components of that type alone.
            if (type->name != req.component || seen++ != req.index) continue;
            if (!Accepts(type, req.accepts)) ctx.Fail("component '" + req.component + "' on " + where() + " is not a " + req.targetType);
            return {local, static_cast<int>(k)};
        }
        ctx.Fail(where() + " has " + (seen ? "only " + std::to_string(seen) : std::string("no")) + " component '" +
                 req.component + "'");
    }
    // Without a component name the index counts everything that fits the wanted type, the
    // Transform first if it qualifies. In that case index 0 is the Transform and index 1 the first
    // fitting component; otherwise index 0 is already that component.
    int seen = 0;
    if (req.acceptsTransform && seen++ == req.index) return {local, -1};
    for (size_t k = 0; k < node->components.size(); ++k)
        if (Accepts(node->components[k].type, req.accepts) && seen++ == req.index) return {local, static_cast<int>(k)};
    ctx.Fail(where() + " has " + (seen ? "only " + std::to_string(seen) : std::string("no")) + " component that is a " +
             req.targetType);
}

// Writes the tree out as a list in which each parent precedes its children, an order Embed depends
// on. Root R with children A and B, where A has the child C, gives R, A, C, B with parents -1, 0,
// 1, 0. Setters are moved out of the tree, so this can run only once per build.
void TemplateBuild::Flatten(Template& out) {
    out._name = _name;
    out._file = _file;
    out._nodes.clear();
    int components = 0;
    // Pre-order, iteratively: a deep hierarchy cannot exhaust the stack.
    std::vector<Node*> stack{_root.get()};
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        n->flat = static_cast<int>(out._nodes.size());
        Template::Node t;
        t.name = n->name;
        // The parent was popped earlier, so its flat index is already set.
        t.parent = n->parent ? n->parent->flat : -1;
        t.layer = n->layer;
        t.active = n->active;
        t.tag = n->tag;
        t.position = n->position;
        t.rotation = n->rotation;
        t.scale = n->scale;
        t.scope = n->scope;
        for (auto& c : n->components) {
            Template::ComponentSpec compSpec;
            compSpec.type = c.type;
            compSpec.enabled = c.enabled;
            for (auto& s : c.setters) compSpec.setters.push_back(Template::Setter{s.scope, std::move(s.key), std::move(s.apply)});
            t.components.push_back(std::move(compSpec));
            ++components;
        }
        out._nodes.push_back(std::move(t));
        // Pushed in reverse because the stack returns the last one first; this way siblings keep
        // their order from the document.
        for (auto it = n->children.rbegin(); it != n->children.rend(); ++it) stack.push_back(it->get());
    }
    out._componentCount = components;
    out._scopes.clear();
    for (const auto& sc : _scopes) {
        Template::Scope s;
        s.file = sc.file;
        // Replaces node pointers by final indexes, which is possible only now that every node has
        // one. The position in the list stays the same, and that position is what references hold.
        for (const Node* n : sc.nodes) s.nodes.push_back(n->flat);
        out._scopes.push_back(std::move(s));
    }
    // Set last, so it becomes true only when nodes, count and scopes are all filled in.
    out._complete = true;
}

// ---- TemplateCompiler ----

nlohmann::json TemplateCompiler::Parse(std::string_view text, const std::string& file) {
    // Checked before the text is scanned or parsed; a file of exactly MaxFileBytes is accepted.
    if (text.size() > MaxFileBytes)
        throw AssetError(file, "", "", "", "the file is " + std::to_string(text.size()) + " bytes, over the limit of " +
                                               std::to_string(MaxFileBytes) + " for a template or settings asset");
    // The JSON parser stops at a NUL byte: whatever followed it would be silently dropped.
    if (const size_t nul = text.find('\0'); nul != std::string_view::npos) {
        const auto line = 1 + std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(nul), '\n');
        throw AssetError(file, "", "", "", "a NUL byte at line " + std::to_string(line) + "; a template is JSON text");
    }
    // The parser itself keeps no stack of its own, but every later walk over the
    // document recurses; a bound on the nesting keeps those walks safe.
    const nlohmann::json::parser_callback_t depthLimit = [&file](int depth, nlohmann::json::parse_event_t event,
                                                                 nlohmann::json&) {
        // Only the start of an object or list can deepen the nesting, so the other events pass.
        // Returning true keeps the value; false would make the parser drop it.
        if (depth > MaxJsonDepth &&
            (event == nlohmann::json::parse_event_t::object_start || event == nlohmann::json::parse_event_t::array_start))
            throw AssetError(file, "", "", "", "JSON nested more than " + std::to_string(MaxJsonDepth) + " levels deep");
        return true;
    };
    try {
        // The first true lets the parser throw on bad input, which the catch below relies on.
        return nlohmann::json::parse(text.begin(), text.end(), depthLimit, true, /*ignore_comments=*/true);
    } catch (const nlohmann::json::exception& e) {
        // Syntax errors, and numbers beyond a double's range (1e400), which the parser
        // reports as a range error of its own kind.
        std::string what = e.what();
        // "[json.exception.parse_error.101] parse error at line 3, column 5: ..." -> from "parse error".
        if (const size_t p = what.find("] "); p != std::string::npos) what = what.substr(p + 2);
        throw AssetError(file, "", "", "", "invalid JSON: " + what);
    }
}

void TemplateCompiler::Compile(const nlohmann::json& document, const std::string& name, const std::string& file,
                               Template& out) {
    // A new build for each call, since the tree, the scopes and the object count belong to a
    // single document.
    TemplateBuild build(name, file);
    build.Run(document, out);
}

std::shared_ptr<const Template> TemplateCompiler::CompileText(std::string_view text, const std::string& name,
                                                              const std::string& file) {
    auto t = std::make_shared<Template>();
    // The parsed document is a temporary that lives until the end of this statement, which covers
    // the whole compile and so the pointers queued into it.
    Compile(Parse(text, file), name, file, *t);
    return t;
}

// Compares names exactly as given, so a cycle is recognised only if a template is referred to by
// the same name it is compiled under.
bool TemplateCompiler::IsCompiling(const std::string& name) {
    const auto& s = CompileStack();
    return std::find(s.begin(), s.end(), name) != s.end();
}

}  // namespace engine
