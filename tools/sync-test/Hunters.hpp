#pragma once

#include <cstdint>

#include "SyncCheck.hpp"

namespace synccheck {

// Players that read the match: each walks to stand above the nearest free
// bat over the "Bird Wall" side of the arena, aims at it with the stick or
// the pointer and taps throw, dashing now and then; a seeded generator
// jitters the walk and picks when. Meant for checks, not to play well.
InputProducer hunters(std::uint32_t seed);

}  // namespace synccheck
