#pragma once
// The identifiers a game's ads and attribution run under. A game derives its own key
// set and registers it; Instantiate() finds that derivative, so the services never
// name the game's class. The values are build settings: the derivative reads them
// from its settings asset, never from code.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/Log.h"

namespace Ovelto {

class AdKeys {
public:
    static constexpr const char* ClassName = "AdKeys";
    virtual ~AdKeys() = default;

    virtual std::optional<std::string> AttributionAppToken() const { return std::nullopt; }
    virtual std::optional<std::string> AttributionPurchaseEventToken() const { return std::nullopt; }
    virtual std::optional<std::string> InterstitialAdUnitId() const { return std::nullopt; }
    virtual std::optional<std::string> RewardedAdUnitId() const { return std::nullopt; }
    virtual std::optional<std::string> BannerAdUnitId() const { return std::nullopt; }

    /// InstantiateDerivative<AdKeys>().
    static std::shared_ptr<AdKeys> Instantiate();
    /// A new instance of the first registered derivative of T (in registration order);
    /// a plain T, with the error "<T> の派生クラスが見当たりません。" logged, when there is none.
    template <class T> static std::shared_ptr<T> InstantiateDerivative();

    /// Registers Derived as a derivative of Base (through OVELTO_REGISTER_DERIVATIVE).
    template <class Base, class Derived> static bool RegisterDerivative();

private:
    struct Derivative {
        std::type_index base;
        std::function<std::shared_ptr<void>()> create;
    };
    static std::vector<Derivative>& Derivatives();
};

template <class T> std::shared_ptr<T> AdKeys::InstantiateDerivative() {
    for (const Derivative& d : Derivatives())
        if (d.base == std::type_index(typeid(T))) return std::static_pointer_cast<T>(d.create());
    engine::Log::Error(std::string(T::ClassName) + " の派生クラスが見当たりません。");
    return std::make_shared<T>();
}

template <class Base, class Derived> bool AdKeys::RegisterDerivative() {
    static_assert(std::is_base_of_v<Base, Derived> && !std::is_same_v<Base, Derived>);
    Derivatives().push_back({std::type_index(typeid(Base)), [] {
                                 return std::static_pointer_cast<void>(std::shared_ptr<Base>(std::make_shared<Derived>()));
                             }});
    return true;
}

}  // namespace Ovelto

/// Registers a derivative at start-up (in a .cpp file of the derived class).
#define OVELTO_REGISTER_DERIVATIVE(Base, Derived) \
    [[maybe_unused]] static const bool ovelto_derivative_##Derived = ::Ovelto::AdKeys::RegisterDerivative<Base, Derived>()
