/*
 * Keeps the table of registered types and uses it to carry JSON values into fields. A key is taken
 * apart one dotted segment at a time, and each segment must name a field of the current type. From
 * there it goes one of two ways: the Prepare functions decode at once and return setters to run
 * later on an owner, while the Read functions write straight into an instance. Lookups expect
 * static registration to have finished.
 */
#include "engine/assets/Reflect.h"

#include <algorithm>
#include <cstdio>

namespace engine {

std::string TypeInfo::FieldNames() const {
    std::string out;
    for (const auto& f : fields) out += (out.empty() ? "" : ", ") + f.name;
    return out.empty() ? "(none)" : out;
}

TypeRegistry& TypeRegistry::Instance() {
    // Built on first use, so registrars in different source files can run in any order before main
    // and still find it ready.
    static TypeRegistry r;
    return r;
}

void TypeRegistry::Register(TypeInfo info) {
    // Both maps hold plain pointers to the entry. Keeping each TypeInfo in its own allocation
    // means those pointers stay valid when the vector grows.
    _types.push_back(std::make_unique<TypeInfo>(std::move(info)));
    const TypeInfo* t = _types.back().get();
    _byType[t->type] = t;
    auto [it, inserted] = _byName.emplace(t->name, t);
    // emplace keeps the first entry for a name. Registering the same C++ type again is no clash;
    // only a different type makes the name ambiguous.
    if (!inserted && it->second->type != t->type) {
        // Static registration runs before main: say it on stderr, and make lookups by
        // this name fail with a message that names the fix.
        std::fprintf(stderr, "engine: two types are registered as '%s'; give one a qualified name with "
                             "ENGINE_COMPONENT_NAMED / ENGINE_RECORD_NAMED\n", t->name.c_str());
        _ambiguous.push_back(t->name);
    }
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
    auto it = _byName.find(std::string(name));
    // The map still holds the first type of an ambiguous name, so that case has to be refused
    // here. Callers can tell it from an absent name with IsAmbiguous.
    if (it == _byName.end() || IsAmbiguous(name)) return nullptr;
    return it->second;
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const {
    auto it = _byType.find(type);
    return it == _byType.end() ? nullptr : it->second;
}

bool TypeRegistry::IsAmbiguous(std::string_view name) const {
    return std::find(_ambiguous.begin(), _ambiguous.end(), name) != _ambiguous.end();
}

std::vector<std::string> TypeRegistry::Names() const {
    std::vector<std::string> out;
    for (const auto& t : _types) out.push_back(t->name);
    return out;
}

namespace {
// Edit distance, for "did you mean" hints on misspelt type names.
size_t Distance(std::string_view a, std::string_view b) {
    // One row of the edit distance table: after pass i, row[j] is the cost of turning the first i
    // characters of a into the first j of b. Case is ignored, so "rigidbdy" against "Rigidbody"
    // costs 1.
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diag = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            // Saved before it is overwritten, because the next column needs it as its diagonal.
            const size_t up = row[j];
            const bool same = std::tolower(static_cast<unsigned char>(a[i - 1])) ==
                              std::tolower(static_cast<unsigned char>(b[j - 1]));
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diag + (same ? 0 : 1)});
            diag = up;
        }
    }
    return row[b.size()];
}
}  // namespace

std::string TypeRegistry::Suggest(std::string_view name, bool components) const {
    std::string best;
    // One above the largest distance accepted, as the test below is strict: a 5-letter name allows
    // 2 edits, a 16-letter name 4. On a tie the type registered first wins.
    size_t bestDistance = std::max<size_t>(2, name.size() / 4) + 1;
    for (const auto& t : _types) {
        if (t->isComponent != components) continue;
        const size_t d = Distance(name, t->name);
        if (d < bestDistance) {
            bestDistance = d;
            best = t->name;
        }
    }
    return best;
}

const TypeInfo& RequireRecordType(std::type_index type, const char* name, ReadContext& ctx) {
    const TypeInfo* info = TypeRegistry::Instance().Find(type);
    if (!info) ctx.Fail(std::string("record type '") + name + "' is not registered (ENGINE_REGISTER_RECORD missing)");
    return *info;
}

namespace {
const FieldInfo& RequireField(const TypeInfo& owner, std::string_view name, ReadContext& ctx) {
    const FieldInfo* f = owner.FindField(name);
    if (!f) ctx.Fail("unknown field '" + std::string(name) + "' of " + owner.name + " (fields: " + owner.FieldNames() + ")");
    return *f;
}

// Splits "a.b.c" into the head field and the record it leads into.
struct PathHead {
    const FieldInfo* field;
    const TypeInfo* record;  // set when the key goes on past the head
    // A view into the caller's key, so it must not outlive that string.
    std::string_view rest;
};

PathHead SplitPath(const TypeInfo& owner, std::string_view key, ReadContext& ctx) {
    // Key "a.b.c" gives head "a" and rest "b.c". Without a dot, substr takes the whole key and
    // record stays null, which tells callers that the head itself is the target.
    const size_t dot = key.find('.');
    const std::string_view head = key.substr(0, dot);
    const FieldInfo& f = RequireField(owner, head, ctx);
    if (dot == std::string_view::npos) return {&f, nullptr, {}};
    if (!f.recordType)
        ctx.Fail("'" + std::string(head) + "' (" + f.typeName + ") has no sub-fields; '" + std::string(key) +
                 "' cannot be set");
    if (!f.address)
        ctx.Fail("'" + std::string(head) + "' is a property; set it as a whole instead of '" + std::string(key) + "'");
    const TypeInfo* rt = TypeRegistry::Instance().Find(*f.recordType);
    if (!rt) ctx.Fail("record type of '" + std::string(head) + "' is not registered");
    return {&f, rt, key.substr(dot + 1)};
}
}  // namespace

size_t FieldIndex(const TypeInfo& owner, std::string_view key) {
    // Only the head counts, so "pos" and "pos.x" get the same index.
    const std::string_view head = key.substr(0, key.find('.'));
    for (size_t i = 0; i < owner.fields.size(); ++i)
        if (owner.fields[i].name == head) return i;
    return owner.fields.size();
}

FieldSetter PrepareFieldPath(const TypeInfo& owner, std::string_view key, const nlohmann::json& value, ReadContext& ctx) {
    const PathHead h = SplitPath(owner, key, ctx);
    if (!h.record) return h.field->prepare(value, ctx);
    // The value is decoded during this recursion, so bad input fails here and not when the setter
    // runs. For "a.b" the setter first moves from the owner to record a, then sets b in it.
    FieldSetter inner = PrepareFieldPath(*h.record, h.rest, value, ctx);
    // Fixups of the inner setter are relative to the record, which is where it is called.
    return [address = h.field->address, inner](void* ownerPtr, const RefResolver& r) { inner(address(ownerPtr), r); };
}

FieldSetter PrepareRecordPatch(const TypeInfo& record, const nlohmann::json& value, ReadContext& ctx) {
    if (!value.is_object()) ctx.WrongType("an object with fields of " + record.name, value);
    // JSON objects come sorted by key; setters run in declaration order instead, so a
    // property's setter sees the fields declared before it already set.
    std::vector<std::pair<size_t, FieldSetter>> ordered;
    ordered.reserve(value.size());
    for (const auto& [key, v] : value.items()) {
        // Adds the whole key, dots included, to the error path; PrepareFieldPath adds no segments
        // of its own.
        auto scope = ctx.Field(key);
        ordered.emplace_back(FieldIndex(record, key), PrepareFieldPath(record, key, v, ctx));
    }
    // The sort must be stable: "pos" and "pos.x" share an index, and keeping "pos" first lets the
    // more specific key have the last word.
    std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<FieldSetter> parts;
    for (auto& [index, setter] : ordered) parts.push_back(std::move(setter));
    return [parts = std::move(parts)](void* owner, const RefResolver& r) {
        for (const auto& p : parts) p(owner, r);
    };
}

void ReadFieldPath(const TypeInfo& owner, void* instance, std::string_view key, const nlohmann::json& value,
                   ReadContext& ctx) {
    const PathHead h = SplitPath(owner, key, ctx);
    if (!h.record) {
        h.field->read(instance, value, ctx);
        return;
    }
    // Must stay alive during the nested read, so that a locator taken inside it includes the step
    // into this record.
    auto loc = ctx.Locate(h.field->address);
    ReadFieldPath(*h.record, h.field->address(instance), h.rest, value, ctx);
}

void ReadRecordFields(const TypeInfo& record, void* instance, const nlohmann::json& value, ReadContext& ctx) {
    if (!value.is_object()) ctx.WrongType("an object with fields of " + record.name, value);
    // Fields are written as their keys come up, in JSON key order rather than declaration order.
    // If a later key fails, the earlier ones are already set.
    for (const auto& [key, v] : value.items()) {
        auto scope = ctx.Field(key);
        ReadFieldPath(record, instance, key, v, ctx);
    }
}

nlohmann::json WriteRecordFields(const TypeInfo& record, const void* instance) {
    nlohmann::json out = nlohmann::json::object();
    for (const auto& f : record.fields) out[f.name] = f.write(instance);
    return out;
}

std::string FieldRange::Text() const {
    char text[96];
    // A max of infinity or the largest double counts as no upper limit. An exclusive min of 0
    // without a max reads "above 0"; an inclusive 0 with max 1 reads "at least 0 and at most 1".
    const bool bounded = max < std::numeric_limits<double>::max();
    if (min == -std::numeric_limits<double>::infinity())
        std::snprintf(text, sizeof text, "at most %g", max);
    else if (!bounded)
        std::snprintf(text, sizeof text, "%s %g", minExclusive ? "above" : "at least", min);
    else
        std::snprintf(text, sizeof text, "%s %g and at most %g", minExclusive ? "above" : "at least", min, max);
    return text;
}

void CheckNumberInRange(double value, const FieldRange& range, ReadContext& ctx) {
    if (range.Contains(value)) return;
    char text[40];
    std::snprintf(text, sizeof text, "%g", value);
    ctx.Fail(std::string("value ") + text + " is out of range: it must be " + range.Text());
}

}  // namespace engine
