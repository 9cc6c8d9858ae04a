#pragma once

#include <functional>
#include <string>
#include <vector>

#include "PixelCanvas.hpp"

// The small pictures prompts draw beside a control's name: each pad family's buttons as their
// maker prints them, the sticks, a key cap, the mouse and the arrow keys.
struct ButtonPicture {
    // The picture's name as the game asks for it; the file is "Buttons/<name>.png".
    std::string name;
    std::function<PixelCanvas()> make;
};

const std::vector<ButtonPicture>& buttonPictures();

// The key cap is stretched sideways around a key's name: its columns between the two ends
// are all alike, so the middle can be drawn at any width.
inline constexpr unsigned keyCapSize = 64;
inline constexpr unsigned keyCapEnd = 20;
