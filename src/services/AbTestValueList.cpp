/*
 * Turns a saved group text into a string, bool or int in two stages. The lookup matches the test's
 * name at its index and strips it, and the typed getters then convert what remains. The entry's
 * default steps in only when the lookup fails, so a stored value that does not convert never falls
 * back to it.
 */
#include "services/AbTestValueList.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace Ovelto::HyperCasual {

bool AbTestValueList::TryGetTestGroupStringValue(std::string& value, int index, const std::string& prefix) const {
    const std::string* raw = GetTestGroupRawValue(index);
    const std::string head = prefix + "_";
    // Matching from position 0 rejects a slot that holds another test's text, and value is then
    // left untouched. With prefix "speed", "speed_12" gives "12" and "speed_" succeeds with an
    // empty string.
    if (!raw || raw->rfind(head, 0) != 0) return false;
    value = raw->substr(head.size());
    return true;
}

bool AbTestValueList::HasTestGroupValue(const AbTestEntry& entry) const {
    std::string value;
    return TryGetTestGroupStringValue(value, entry.index, entry.prefix);
}

std::optional<std::string> AbTestValueList::GetTestGroupStringValue(int index, const std::string& prefix,
                                                                    std::optional<std::string> defaultValue) const {
    std::string value;
    if (TryGetTestGroupStringValue(value, index, prefix)) return value;
    return defaultValue;
}

std::optional<std::string> AbTestValueList::GetTestGroupStringValue(const AbTestEntry& entry) const {
    return GetTestGroupStringValue(entry.index, entry.prefix,
                                   entry.values.empty() ? std::nullopt : std::optional<std::string>(entry.values.front()));
}

bool AbTestValueList::GetTestGroupBoolValue(const AbTestEntry& entry) const {
    return ToBool(GetTestGroupStringValue(entry)).value_or(false);
}

int AbTestValueList::GetTestGroupIntValue(const AbTestEntry& entry) const {
    return ToInt(GetTestGroupStringValue(entry)).value_or(0);
}

std::optional<int> AbTestValueList::GetTestGroupIntNullableValue(const AbTestEntry& entry) const {
    return ToInt(GetTestGroupStringValue(entry));
}

std::optional<bool> AbTestValueList::ToBool(const std::optional<std::string>& text) {
    if (!text || text->empty() || *text == "null") return std::nullopt;
    std::string lower = *text;
    // The unsigned char parameter matters: std::tolower is undefined for negative char values.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lower == "on") return true;
    if (lower == "off") return false;
    return std::nullopt;
}

std::optional<int> AbTestValueList::ToInt(const std::optional<std::string>& text) {
    if (!text || text->empty() || *text == "null") return std::nullopt;
    const char* b = text->data();
    const char* e = b + text->size();
    // std::from_chars does not accept a leading plus itself.
    if (*b == '+') ++b;  // a leading plus sign is a decimal integer too
    int value = 0;
    const auto [ptr, ec] = std::from_chars(b, e, value);
    // Requiring ptr to reach the end rejects trailing text such as "12a"; a number too large for
    // int fails through ec.
    if (ec != std::errc() || ptr != e || b == e) return std::nullopt;
    return value;
}

}  // namespace Ovelto::HyperCasual
