/*
 * Holds the derivative registry in a function-local static, so start-up registrations find it
 * constructed.
 */
#include "services/AdKeys.h"

namespace Ovelto {

std::vector<AdKeys::Derivative>& AdKeys::Derivatives() {
    static std::vector<Derivative> list;
    return list;
}

std::shared_ptr<AdKeys> AdKeys::Instantiate() { return InstantiateDerivative<AdKeys>(); }

}  // namespace Ovelto
