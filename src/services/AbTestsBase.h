#pragma once
// The base of a game's AB-test declaration: a subclass registers its tests by the
// names of its index enumeration, and CreateEntries gives the active tests by index
// for the hub's draw.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/FieldCodec.h"
#include "engine/core/Log.h"
#include "services/AbTestEntry.h"
#include "services/AbTestValueList.h"

namespace Ovelto::HyperCasual {

class AbTestsBase {
public:
    /// Highest index a test may have, plus one.
    static constexpr int MaxIndex = 100;

    virtual ~AbTestsBase() = default;

    /// Registers the tests (OnCreateEntries) and returns the active ones by index.
    AbTestEntries CreateEntries();
    /// Reads the assigned groups into the subclass's properties.
    virtual void FetchAssigned(const AbTestValueList& values) = 0;
    /// The first value of a registered test; none when unknown or without values.
    std::optional<std::string> GetDefaultValue(const std::string& prefix) const;
    /// The registered test of that prefix; null when there is none.
    const AbTestEntry* Find(const std::string& prefix) const;
    /// CreateEntries has run.
    bool HasEntries() const { return _entriesCreated; }

protected:
    /// Registers the tests with Set.
    virtual void OnCreateEntries() = 0;
    /// Registers a test at the index of the TIndex member named prefix. A prefix that
    /// names no member, or one given twice, is logged as an exception and left out.
    template <class TIndex>
    void Set(const std::string& prefix, std::vector<std::string> values, RequiredFeature requiredFeature = RequiredFeature::None);

private:
    void Add(AbTestEntry entry);
    AbTestEntries ExtractActiveEntries() const;

    std::map<std::string, AbTestEntry> _entries;
    std::vector<std::string> _order;  // prefixes in registration order
    bool _entriesCreated = false;
};

template <class TIndex>
void AbTestsBase::Set(const std::string& prefix, std::vector<std::string> values, RequiredFeature requiredFeature) {
    for (const engine::EnumEntry& e : EngineEnumEntries(static_cast<TIndex*>(nullptr))) {
        if (prefix == e.name) {
            Add(AbTestEntry{static_cast<int>(e.value), prefix, std::move(values), requiredFeature});
            return;
        }
    }
    engine::Log::Exception(std::invalid_argument("AbTestsBase.Set: \"" + prefix + "\" is no member of the index enumeration"));
}

}  // namespace Ovelto::HyperCasual
