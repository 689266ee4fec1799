/*
 * Gives bounds-checked access to the contacts; a negative index also throws, since the cast makes
 * it huge.
 */
#include "engine/physics/Collision.h"

namespace engine {

int Collision::ContactCount() const { return static_cast<int>(contacts.size()); }

const ContactPoint& Collision::GetContact(int i) const { return contacts.at(static_cast<size_t>(i)); }

}  // namespace engine
