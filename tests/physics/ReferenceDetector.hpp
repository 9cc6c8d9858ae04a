#pragma once

#include <vector>

#include "physics/Contact.hpp"

class Collider;

// The plain detector the game shipped with before the broad phase: every pair
// i < j of the list, the list's size read again before every pair, each shape
// test building its vertex and axis lists afresh. Kept as the reference that
// the real PhysicsManager::detectContacts must match bit for bit.
namespace reference {

void detectContacts(const std::vector<Collider*>& colliders, std::vector<Contact>& contacts);

}  // namespace reference
