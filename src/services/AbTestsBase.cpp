/*
 * Collects a subclass's test registrations and lays them out as an array addressed by test index.
 * CreateEntries empties the registry, lets OnCreateEntries fill it through Set and Add, then has
 * ExtractActiveEntries settle which test holds each index. The map serves lookups by prefix, while
 * _order keeps the registration order that decides between tests sharing an index.
 */
#include "services/AbTestsBase.h"

#include <algorithm>
#include <stdexcept>

namespace Ovelto::HyperCasual {

AbTestEntries AbTestsBase::CreateEntries() {
    _entries.clear();
    _order.clear();
    OnCreateEntries();
    _entriesCreated = true;
    return ExtractActiveEntries();
}

void AbTestsBase::Add(AbTestEntry entry) {
    if (_entries.count(entry.prefix)) {
        engine::Log::Exception(std::invalid_argument("AbTestsBase.Set: \"" + entry.prefix + "\" is registered twice"));
        return;
    }
    _order.push_back(entry.prefix);
    _entries.emplace(entry.prefix, std::move(entry));
}

const AbTestEntry* AbTestsBase::Find(const std::string& prefix) const {
    const auto it = _entries.find(prefix);
    return it == _entries.end() ? nullptr : &it->second;
}

std::optional<std::string> AbTestsBase::GetDefaultValue(const std::string& prefix) const {
    const AbTestEntry* e = Find(prefix);
    if (!e || e->values.empty()) return std::nullopt;
    return e->values.front();
}

AbTestEntries AbTestsBase::ExtractActiveEntries() const {
    int m = -1;
    for (const auto& [prefix, entry] : _entries) m = std::max(m, entry.index);
    // One index of 100 or more empties the whole result: m falls back to -1, so there are no slots
    // and the loop below skips each test.
    if (m >= MaxIndex) {
        engine::Log::Exception(std::out_of_range("AB Test index over 100. BUG!"));
        m = -1;
    }
    AbTestEntries slots(static_cast<size_t>(m + 1));
    for (const std::string& prefix : _order) {
        const AbTestEntry& entry = _entries.at(prefix);
        if (entry.index < 0 || entry.index > m) continue;
        std::optional<AbTestEntry>& slot = slots[static_cast<size_t>(entry.index)];
        // A holder with fewer than two values gives way to the next test. If A has one value and B
        // two at index 3, B takes the slot; a later C with two values is logged and left out.
        if (!slot || slot->values.size() < 2) {
            slot = entry;
        } else if (entry.values.size() >= 2) {
            std::string message = "AB Test Index Duplication: ";
            message.append(std::to_string(entry.index)).append(": ").append(slot->prefix).append(" and ");
            message.append(entry.prefix).append(" values:").append(std::to_string(entry.values.size()));
            engine::Log::Exception(std::invalid_argument(message));
        }
    }
    std::string text = "[Active AB Tests]";
    for (size_t i = 0; i < slots.size(); ++i) {
        text.append("\n").append(std::to_string(i)).append("\t");
        if (slots[i]) text.append(slots[i]->prefix);
    }
    engine::Log::Info(text);
    return slots;
}

}  // namespace Ovelto::HyperCasual
