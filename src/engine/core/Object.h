#pragma once
// Base of everything that lives in a scene (game objects and components): a name,
// a process-unique instance id and a life block that weak references watch.
#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class Object;

/// Shared between an object and its weak references; target is cleared when the
/// object is destroyed, so a reference can tell without touching freed memory.
struct ObjectLife {
    Object* target = nullptr;
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    /// Name shown in logs and found by name lookups.
    virtual const std::string& Name() const { return _name; }
    virtual void SetName(std::string name) { _name = std::move(name); }
    /// Unique for the life of the process; never reused.
    int64_t GetInstanceID() const { return _instanceId; }
    /// The life block weak references share (never null).
    const std::shared_ptr<ObjectLife>& Life() const { return _life; }

protected:
    std::string _name;

private:
    int64_t _instanceId;
    std::shared_ptr<ObjectLife> _life;
};

}  // namespace engine
