#pragma once
// The one error type of the asset layer: a template, settings file or resource that
// cannot be used. The message always says where: the file, the object path inside a
// template, the component and the field, followed by what is wrong, e.g.
//   assets/Level0.json: object 'Level0/Rider/Hips', component 'Rigidbody', field 'mass':
//   expected a number, got "heavy"
#include <stdexcept>
#include <string>

namespace engine {

class AssetError : public std::runtime_error {
public:
    AssetError(std::string file, std::string objectPath, std::string component, std::string field,
               std::string detail);

    /// File the problem is in (as found on disk, or the name given to an in-memory text).
    const std::string& File() const { return _file; }
    /// Path of the object inside the template ("Level0/Rider/Hips"); empty outside templates.
    const std::string& ObjectPath() const { return _objectPath; }
    /// Registered component type name; empty when the problem is not in a component.
    const std::string& ComponentName() const { return _component; }
    /// Field path ("mass", "variants[1].label"); empty when the problem is not in a field.
    const std::string& Field() const { return _field; }
    /// What is wrong, without the location.
    const std::string& Detail() const { return _detail; }

    /// Copy of this error with one more line of context ("included from ...") appended.
    AssetError WithContext(const std::string& line) const;

    /// Composes the location prefix used in messages: "file: object 'a', component 'b', field 'c'".
    static std::string Location(const std::string& file, const std::string& objectPath, const std::string& component,
                                const std::string& field);

private:
    AssetError(const AssetError& base, std::string message);

    std::string _file;
    std::string _objectPath;
    std::string _component;
    std::string _field;
    std::string _detail;
};

}  // namespace engine
