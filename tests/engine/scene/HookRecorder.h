#pragma once
// Test component that appends "Label.Hook" to a shared log for every lifecycle hook,
// and can run an action or throw inside any hook.
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/scene/Behaviour.h"

using HookLog = std::vector<std::string>;

/// Owns the log of a test. Fixtures derive from it before SceneFixture, so that the log
/// outlives the scene (whose teardown still records OnDisable and OnDestroy).
struct HookLogOwner {
    HookLog log;
};

class HookRecorder : public engine::Behaviour {
public:
    using Action = std::function<void(HookRecorder&)>;

    HookRecorder(HookLog* log, std::string label, int order = 0) : _log(log), _label(std::move(label)), _order(order) {}

    int ExecutionOrder() const override { return _order; }
    const char* TypeName() const override { return "HookRecorder"; }
    const std::string& Label() const { return _label; }

    /// Runs action inside hook (after it is logged); "Update" etc.
    void On(const std::string& hook, Action action) { _actions[hook] = std::move(action); }
    /// Throws std::runtime_error from hook (after it is logged).
    void ThrowIn(const std::string& hook) {
        On(hook, [hook](HookRecorder&) { throw std::runtime_error("boom in " + hook); });
    }

    void Awake() override { Record("Awake"); }
    void OnEnable() override { Record("OnEnable"); }
    void Start() override { Record("Start"); }
    void FixedUpdate() override { Record("FixedUpdate"); }
    void Update() override { Record("Update"); }
    void LateUpdate() override { Record("LateUpdate"); }
    void OnGUI() override { Record("OnGUI"); }
    void OnDisable() override { Record("OnDisable"); }
    void OnDestroy() override { Record("OnDestroy"); }

private:
    void Record(const char* hook) {
        if (_log) _log->push_back(_label + "." + hook);
        auto it = _actions.find(hook);
        if (it != _actions.end()) {
            Action a = it->second;  // the action may replace itself
            a(*this);
        }
    }

    HookLog* _log;
    std::string _label;
    int _order;
    std::map<std::string, Action> _actions;
};

/// The entries of log that start with prefix (e.g. "A." or ".Update" suffix filters below).
inline HookLog Only(const HookLog& log, const std::string& hookSuffix) {
    HookLog out;
    for (const auto& e : log)
        if (e.size() >= hookSuffix.size() && e.compare(e.size() - hookSuffix.size(), hookSuffix.size(), hookSuffix) == 0)
            out.push_back(e);
    return out;
}
