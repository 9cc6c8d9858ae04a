#pragma once

#include "match/MatchView.hpp"

class GameObject;

// The match as the player of `me` sees it in the scene of game objects, for
// its bot. matchSeconds: time since the match began.
MatchView sceneView(const GameObject& me, float matchSeconds);
