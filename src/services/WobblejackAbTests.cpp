#include "services/WobblejackAbTests.h"

Ovelto::HyperCasual::AbTestEntries WobblejackAbTests::CreateEntries() {
    _entriesCreated = true;
    return {};
}

void WobblejackAbTests::FetchAssigned(const Ovelto::HyperCasual::AbTestValueList& /*values*/) {
    // With no registered test there is nothing to read: every property stays as it is.
    if (!_entriesCreated) return;
}
