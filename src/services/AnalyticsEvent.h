#pragma once
// The value records of analytics: typed parameters, events and user properties.
// Everything the services report is described with these and handed to Analytics.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Ovelto::HyperCasual {

enum class EventType : int32_t { AppOpen = 0, LevelStart = 1, LevelEnd = 2, Custom = 3 };
enum class ParamType : int32_t { LevelName = 0, Index = 1, Custom = 2 };
enum class ValueType : int32_t { Int = 0, Float = 1, String = 2, Boolean = 3 };

/// Member name of the type ("LevelStart"); "Unknown" outside the enumeration.
const char* ToString(EventType type);
/// Member name of the type ("LevelName"); "Unknown" outside the enumeration.
const char* ToString(ParamType type);

/// One typed event parameter, copied by value.
struct Param {
    /// Longest string value kept; longer texts are cut (whole UTF-8 characters).
    static constexpr size_t MaxStringLength = 99;

    ParamType Type = ParamType::Custom;
    HyperCasual::ValueType ValueType = HyperCasual::ValueType::Int;
    std::string CustomName;  ///< the name when Type is Custom
    int64_t IntValue = 0;
    double FloatValue = 0.0;
    std::string StringValue;

    Param(ParamType type, int64_t value);
    Param(ParamType type, int value) : Param(type, static_cast<int64_t>(value)) {}
    Param(ParamType type, double value);
    /// A null text is the empty string.
    Param(ParamType type, const char* value);
    Param(ParamType type, std::string_view value);
    Param(ParamType type, const std::string& value) : Param(type, std::string_view(value)) {}
    Param(std::string customName, int64_t value);
    Param(std::string customName, int value) : Param(std::move(customName), static_cast<int64_t>(value)) {}
    Param(std::string customName, double value);
    /// A null text is the empty string.
    Param(std::string customName, const char* value);
    Param(std::string customName, std::string_view value);
    Param(std::string customName, const std::string& value) : Param(std::move(customName), std::string_view(value)) {}

    /// The parameter's name: CustomName, else the member name of Type.
    std::string Name() const;
    /// The value as text: the integer, the shortest text of the double, or the string.
    std::string ValueText() const;

    /// Text cut to at most MaxStringLength characters, never inside a UTF-8 character.
    static std::string Normalise(std::string_view text);
};

/// One analytics event.
struct Event {
    EventType Type = EventType::Custom;
    std::string CustomName;  ///< only for Custom events; empty otherwise
    std::vector<Param> Parameters;

    /// A Custom event.
    Event(std::string customName, std::vector<Param> parameters);
    /// An event of that type without a name.
    Event(EventType type, std::vector<Param> parameters);

    /// CustomName for a Custom event, else the member name of Type ("LevelStart").
    std::string Name() const;
    /// "Event: <name> Parameters: a=1 b=x \n".
    std::string ToString() const;
};

/// Key/value pairs reported as user properties.
struct UserProperty {
    std::vector<std::pair<std::string, std::string>> Pairs;
};

}  // namespace Ovelto::HyperCasual
