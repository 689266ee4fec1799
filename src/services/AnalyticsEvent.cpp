/*
 * Builds the parameter and event records and turns them into names and text. The constructors with
 * a custom name delegate to those taking a ParamType, so string values from either kind pass
 * through Normalise. Name() and ValueText() are computed on demand, and Event::ToString() joins
 * them.
 */
#include "services/AnalyticsEvent.h"

#include "util/NumberText.h"

namespace Ovelto::HyperCasual {

const char* ToString(EventType type) {
    switch (type) {
        case EventType::AppOpen: return "AppOpen";
        case EventType::LevelStart: return "LevelStart";
        case EventType::LevelEnd: return "LevelEnd";
        case EventType::Custom: return "Custom";
    }
    // Reached when an integer outside the enumeration was cast to EventType.
    return "Unknown";
}

const char* ToString(ParamType type) {
    switch (type) {
        case ParamType::LevelName: return "LevelName";
        case ParamType::Index: return "Index";
        case ParamType::Custom: return "Custom";
    }
    return "Unknown";
}

std::string Param::Normalise(std::string_view text) {
    size_t chars = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // A byte that does not continue a UTF-8 sequence starts a new character.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            // Cuts where character 100 would start: for 100 ASCII letters that is i = 99, leaving
            // 99 bytes. Continuation bytes of character 99 come earlier and are kept, so the
            // result can exceed 99 bytes.
            if (chars == MaxStringLength) return std::string(text.substr(0, i));
            ++chars;
        }
    }
    return std::string(text);
}

// The enum is qualified because the member ValueType hides its name inside Param.
Param::Param(ParamType type, int64_t value) : Type(type), ValueType(HyperCasual::ValueType::Int), IntValue(value) {}
Param::Param(ParamType type, double value) : Type(type), ValueType(HyperCasual::ValueType::Float), FloatValue(value) {}
// A string_view must not be built from a null pointer, hence the substitute.
Param::Param(ParamType type, const char* value) : Param(type, std::string_view(value ? value : "")) {}
Param::Param(ParamType type, std::string_view value)
    : Type(type), ValueType(HyperCasual::ValueType::String), StringValue(Normalise(value)) {}
// A delegating constructor cannot initialise members as well, so the name is set in the body.
// Names are not shortened as string values are.
Param::Param(std::string customName, int64_t value) : Param(ParamType::Custom, value) {
    CustomName = std::move(customName);
}
Param::Param(std::string customName, double value) : Param(ParamType::Custom, value) {
    CustomName = std::move(customName);
}
Param::Param(std::string customName, const char* value) : Param(ParamType::Custom, value) {
    CustomName = std::move(customName);
}
Param::Param(std::string customName, std::string_view value) : Param(ParamType::Custom, value) {
    CustomName = std::move(customName);
}

// A non-empty CustomName wins even when Type is predefined.
std::string Param::Name() const { return CustomName.empty() ? std::string(HyperCasual::ToString(Type)) : CustomName; }

std::string Param::ValueText() const {
    switch (ValueType) {
        case HyperCasual::ValueType::Int: return std::to_string(IntValue);
        case HyperCasual::ValueType::Float: return Ovelto::Statistics::NumberText(FloatValue);
        default: return StringValue;
    }
}

Event::Event(std::string customName, std::vector<Param> parameters)
    : Type(EventType::Custom), CustomName(std::move(customName)), Parameters(std::move(parameters)) {}

Event::Event(EventType type, std::vector<Param> parameters) : Type(type), Parameters(std::move(parameters)) {}

std::string Event::Name() const {
    // An empty name on a Custom event stays empty, unlike in Param::Name(), which falls back to
    // "Custom".
    return Type == EventType::Custom ? CustomName : std::string(HyperCasual::ToString(Type));
}

std::string Event::ToString() const {
    std::string text = "Event: " + Name() + " Parameters: ";
    // Each pair ends in a space, so one also stands before the line break.
    for (const Param& p : Parameters) text += p.Name() + "=" + p.ValueText() + " ";
    text += "\n";
    return text;
}

}  // namespace Ovelto::HyperCasual
