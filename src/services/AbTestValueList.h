#pragma once
// A read-only view of the saved AB-test group texts (one per test index: the test's
// prefix, "_", the drawn value). It watches the live list; it does not copy it.
#include <string>
#include <vector>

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

private:
    const std::vector<std::string>* _list;
};

}  // namespace Ovelto::HyperCasual
