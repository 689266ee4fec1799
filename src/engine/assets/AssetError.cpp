/*
 * Builds the full message once, at construction, and keeps its parts beside it for callers that
 * need them separately. Location and detail are joined by Compose; adding context later extends
 * only the message and leaves the parts as they were.
 */
#include "engine/assets/AssetError.h"

namespace engine {

namespace {
std::string Compose(const std::string& file, const std::string& objectPath, const std::string& component,
                    const std::string& field, const std::string& detail) {
    const std::string where = AssetError::Location(file, objectPath, component, field);
    return where.empty() ? detail : where + ": " + detail;
}
}  // namespace

// The base class is initialised before the members, so Compose reads the strings before they are
// moved from.
AssetError::AssetError(std::string file, std::string objectPath, std::string component, std::string field,
                       std::string detail)
    : std::runtime_error(Compose(file, objectPath, component, field, detail)),
      _file(std::move(file)),
      _objectPath(std::move(objectPath)),
      _component(std::move(component)),
      _field(std::move(field)),
      _detail(std::move(detail)) {}

AssetError::AssetError(const AssetError& base, std::string message)
    : std::runtime_error(std::move(message)),
      _file(base._file),
      _objectPath(base._objectPath),
      _component(base._component),
      _field(base._field),
      _detail(base._detail) {}

AssetError AssetError::WithContext(const std::string& line) const { return AssetError(*this, std::string(what()) + "\n  " + line); }

std::string AssetError::Location(const std::string& file, const std::string& objectPath, const std::string& component,
                                 const std::string& field) {
    std::string out = file;
    auto add = [&](const char* what, const std::string& value) {
        if (value.empty()) return;
        // The separator depends on what is already there: "a.json" gains ": object 'Hips'" and
        // then ", field 'mass'". With no file, the first part gets no separator.
        out += out.empty() ? "" : (out == file ? ": " : ", ");
        out += what;
        out += " '" + value + "'";
    };
    add("object", objectPath);
    add("component", component);
    add("field", field);
    return out;
}

}  // namespace engine
