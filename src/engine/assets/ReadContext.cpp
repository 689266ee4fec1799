/*
 * Tracks the place a decoder has reached, so that a failure can name the file, object, component
 * and field, and gathers references as fixups. Path and locator scopes act as stacks, undone as
 * they end. A reference becomes node and slot numbers while decoding; its pointer is set later,
 * when the fixup is applied to the real field value.
 */
#include "engine/assets/ReadContext.h"

#include "engine/assets/AssetError.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine {

Object* RefResolver::Resolve(int node, int slot, bool gameObject) const {
    // Maps the file's own node number to an index over all objects, so SetScope must have run
    // first. Components share one array: with an offset of 5, slot 1 is entry 6.
    const int flat = _scope[node];
    GameObject* go = _objects[flat];
    if (gameObject) return go;
    if (slot < 0) return go->transform();
    return _components[_componentOffsets[flat] + slot];
}

void RefFixup::Apply(void* fieldValue, const RefResolver& resolver) const {
    void* p = fieldValue;
    // Each step starts from the address the previous one returned, so fieldValue must be the value
    // in its final place, not the staged copy.
    for (const auto& step : path) p = step(p);
    assign(p, resolver.Resolve(node, slot, gameObject));
}

ReadContext::ReadContext(std::string file, IReferenceScope* refs) : _file(std::move(file)), _refs(refs) {}

ReadContext::PathScope ReadContext::Field(std::string_view name) {
    // The scope cuts the path back to this length, so nested scopes must end innermost first.
    // Field "items", Index 2, then Field "x" give items[2].x.
    const size_t keep = _fieldPath.size();
    if (!_fieldPath.empty()) _fieldPath += '.';
    _fieldPath += name;
    return PathScope(_fieldPath, keep);
}

ReadContext::PathScope ReadContext::Index(size_t i) {
    const size_t keep = _fieldPath.size();
    _fieldPath += '[' + std::to_string(i) + ']';
    return PathScope(_fieldPath, keep);
}

ReadContext::PathScope ReadContext::Key(std::string_view key) {
    const size_t keep = _fieldPath.size();
    _fieldPath += "[\"";
    _fieldPath += key;
    _fieldPath += "\"]";
    return PathScope(_fieldPath, keep);
}

void ReadContext::Fail(const std::string& detail) const {
    throw AssetError(_file, ObjectPath(), _component, _fieldPath, detail);
}

void ReadContext::WrongType(std::string_view expected, const nlohmann::json& got) const {
    Fail("expected " + std::string(expected) + ", got " + Describe(got));
}

std::string ReadContext::Describe(const nlohmann::json& j) {
    switch (j.type()) {
    case nlohmann::json::value_t::null: return "null";
    case nlohmann::json::value_t::boolean: return j.get<bool>() ? "true" : "false";
    case nlohmann::json::value_t::string: {
        std::string s = j.get<std::string>();
        if (s.size() > 40) s = s.substr(0, 40) + "...";
        return "string \"" + s + "\"";
    }
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
    case nlohmann::json::value_t::number_float: return "number " + j.dump();
    case nlohmann::json::value_t::array: return "an array of " + std::to_string(j.size());
    case nlohmann::json::value_t::object: return "an object";
    default: return "an unsupported value";
    }
}

void ReadContext::AddReference(const RefRequest& request, void (*assign)(void*, Object*)) {
    if (!_refs) Fail("references to objects ('" + request.path + "') are only possible inside templates");
    if (!_locatorValid) Fail("references inside a property's value are not supported; declare it with Field");
    if (!_sink) Fail("internal: no place to keep the reference '" + request.path + "'");
    // Resolved now so that a missing target is reported with the current location. The locator is
    // copied because the open scopes will pop their steps.
    const RefTarget t = _refs->ResolveReference(request, *this);
    _sink->push_back(RefFixup{t.node, t.slot, request.gameObject, _locator, assign});
}

ReadContext::LocatorScope ReadContext::Locate(LocatorStep step) {
    LocatorScope s(this);
    s._prevValid = _locatorValid;
    s._pushed = true;
    _locator.push_back(std::move(step));
    return s;
}

ReadContext::LocatorScope ReadContext::NoLocator() {
    LocatorScope s(this);
    s._prevValid = _locatorValid;
    // Locate leaves this flag alone, so steps pushed further in do not make references possible
    // again.
    _locatorValid = false;
    return s;
}

ReadContext::LocatorScope::~LocatorScope() {
    if (!_ctx) return;
    if (_pushed) _ctx->_locator.pop_back();
    _ctx->_locatorValid = _prevValid;
}

ReadContext::FixupSink::FixupSink(ReadContext& ctx, std::vector<RefFixup>& into)
    : _ctx(ctx), _prevSink(ctx._sink), _prevLocator(std::move(ctx._locator)), _prevValid(ctx._locatorValid) {
    // Fixup paths count from the new field value, not from what encloses it, so the locator starts
    // empty; the destructor puts the outer state back.
    ctx._sink = &into;
    ctx._locator.clear();
    ctx._locatorValid = true;
}

ReadContext::FixupSink::~FixupSink() {
    _ctx._sink = _prevSink;
    _ctx._locator = std::move(_prevLocator);
    _ctx._locatorValid = _prevValid;
}

}  // namespace engine
