#pragma once
// A read-only view of the saved AB-test group texts (one per test index: the test's
// prefix, "_", the drawn value). It watches the live list; it does not copy it.
#include <optional>
#include <string>
#include <vector>

#include "services/AbTestEntry.h"

namespace Ovelto::HyperCasual {

class AbTestValueList {
public:
    /// A view over list; null gives an empty view.
    explicit AbTestValueList(const std::vector<std::string>* list = nullptr) : _list(list) {}

    /// Number of saved entries (0 for an empty view).
    int Count() const { return _list ? static_cast<int>(_list->size()) : 0; }
    /// The saved text at index; null when the view is empty or index is out of range.
    const std::string* GetTestGroupRawValue(int index) const {
        if (!_list || index < 0 || index >= Count()) return nullptr;
        return &(*_list)[static_cast<size_t>(index)];
    }
    /// True when the text at index begins with prefix + "_"; value gets the rest.
    bool TryGetTestGroupStringValue(std::string& value, int index, const std::string& prefix) const;
    /// TryGetTestGroupStringValue for the entry's index and prefix.
    bool HasTestGroupValue(const AbTestEntry& entry) const;
    /// The stored value, or defaultValue.
    std::optional<std::string> GetTestGroupStringValue(int index, const std::string& prefix,
                                                       std::optional<std::string> defaultValue) const;
    /// The stored value, or the entry's first value (none when it has no values).
    std::optional<std::string> GetTestGroupStringValue(const AbTestEntry& entry) const;
    /// ToBool of the value (with the entry default); false when that gives none.
    bool GetTestGroupBoolValue(const AbTestEntry& entry) const;
    /// ToInt of the value (with the entry default); 0 when that gives none.
    int GetTestGroupIntValue(const AbTestEntry& entry) const;
    /// ToInt of the value (with the entry default).
    std::optional<int> GetTestGroupIntNullableValue(const AbTestEntry& entry) const;

    /// None for absent, empty or "null"; "on" true, "off" false (any case); else none.
    static std::optional<bool> ToBool(const std::optional<std::string>& text);
    /// None for absent, empty or "null"; a decimal integer its value; else none.
    static std::optional<int> ToInt(const std::optional<std::string>& text);

private:
    const std::vector<std::string>* _list;
};

}  // namespace Ovelto::HyperCasual
