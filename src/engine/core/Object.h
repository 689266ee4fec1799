#pragma once
// Base of everything that lives in a scene (game objects and components): a name
// and a process-unique instance id. Log messages name their context through it.
#include <cstdint>
#include <string>

namespace engine {

class Object {
public:
    Object();
    virtual ~Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    /// Name shown in logs and found by name lookups.
    virtual const std::string& Name() const { return _name; }
    virtual void SetName(std::string name) { _name = std::move(name); }
    /// Unique for the life of the process; never reused.
    int64_t GetInstanceID() const { return _instanceId; }

protected:
    std::string _name;

private:
    int64_t _instanceId;
};

}  // namespace engine
