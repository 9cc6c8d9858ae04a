#pragma once

#include "scene/Component.hpp"

// Marks a map object as a plain wall ("c_wall"). Its body stays exactly as
// its colliders and other components made it.
class Wall : public Component {};
