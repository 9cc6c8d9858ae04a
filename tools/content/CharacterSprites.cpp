/*
 * Builds the player's sheet and the aim pointer from small drawings held in the code. The figures
 * are rows of letters, which colours() turns into an outfit's colours, so one set of drawings
 * serves all outfits. A frame is a body stamped first and feet stamped over it; mirrored and
 * slightly altered copies supply the remaining poses. The pointer is made of plain shapes instead,
 * outlined at the end.
 */
#include "CharacterSprites.hpp"

#include <map>
#include <string>
#include <vector>

namespace {

using Rows = std::vector<std::string>;

// Body rows 0 to 13 of a hooded figure; feet rows 14 and 15 come separately.
const Rows southBody = {
    "......oooo......",  //
    ".....oLLCCo.....",  //
    "....oLCCCCCo....",  //
    "...oLCCCCCCco...",  //
    "...oCChhhhCco...",  //
    "...oChhhhhhco...",  //
    "...oChehhehco...",  //
    "...oCChhhhCco...",  //
    "..ooLCCCCCCcoo..",  //
    ".oLCCCcmmcCCcco.",  //
    ".oLCCCCccCCCcco.",  //
    ".ofoCCCCCCCCofo.",  //
    "..oCCCCcCCCCco..",  //
    "..occCCcCCCcco..",  //
};

// Seen from behind, so there is no face and the light edge moves to the right.
const Rows northBody = {
    "......oooo......",  //
    ".....oCCLLo.....",  //
    "....oCCCCLLo....",  //
    "...ocCCCCCCLo...",  //
    "...ocCCCCCCCo...",  //
    "...ocCCCCCCCo...",  //
    "...occCCCCCCo...",  //
    "...occCCCCCCo...",  //
    "..oocccCCCCCoo..",  //
    ".ocCcccCCCCCCLo.",  //
    ".ocCCccCCcCCCLo.",  //
    ".ofoCcCCcCCCofo.",  //
    "..ocCcCCcCCCco..",  //
    "..occCcCcCCcco..",  //
};

// The left-facing frames are mirrored from this, so a change here shows in both directions.
const Rows rightBody = {
    ".....oooo.......",  //
    "....oCCLLo......",  //
    "...oCCCCLLo.....",  //
    "..ocCCCCCLLo....",  //
    "..ocCCCChhhho...",  //
    "..ocCCChhhhho...",  //
    "..ocCCChhhheo...",  //
    "..ocCCCChhhho...",  //
    "..occCCCCCCoo...",  //
    ".occCCCCCCCo....",  //
    ".occCCCCCCmoo...",  //
    ".occCCCCCCofo...",  //
    "..occCCCCCCo....",  //
    "..occcCCCCco....",  //
};

const Rows frontFeetIdle = {
    "....obboobbo....",  //
    "....oooooooo....",  //
};
// One foot only; its mirror image, with the sole in columns 8 to 11 instead of 4 to 7, is the
// other step.
const Rows frontFeetStep = {
    "....obbooooo....",  //
    "....oooo........",  //
};
const Rows sideFeetIdle = {
    "....obbobbo.....",  //
    "....oooooooo....",  //
};
const Rows sideFeetApart = {
    "...obbo..obbo...",  //
    "...oooo..oooo...",  //
};
const Rows sideFeetCrossed = {
    ".....obbbbo.....",  //
    ".....oooooo.....",  //
};

// Turns each row end for end. Rows must be the full 16 wide, padding included, or the figure
// shifts sideways.
Rows mirror(Rows rows) {
    for (auto& row : rows) {
        row = std::string(row.rbegin(), row.rend());
    }
    return rows;
}

// The second idle frame: the cloak's hem catches the light a little differently.
Rows breathing(Rows body) {
    // The body is taken by value, so the shared drawing stays as it is. A hem of
    // "..occCCcCCCcco.." becomes "..oCCccCcccCCo..".
    std::string& hem = body.back();
    for (char& c : hem) {
        if (c == 'c') {
            c = 'C';
        } else if (c == 'C') {
            c = 'c';
        }
    }
    return body;
}

// The key for the letters in the drawings. Only C, c and L change with the outfit; skin, eyes,
// trim and boots are the same for all. The dot has no entry, as it marks an empty pixel.
std::map<char, sf::Color> colours(const palette::Outfit& outfit) {
    return {
        {'o', palette::ink},
        {'C', outfit.main},
        {'c', outfit.dark},
        {'L', outfit.light},
        {'h', palette::shade},
        {'e', sf::Color(255, 236, 170)},
        {'f', sf::Color(226, 196, 170)},
        {'m', sf::Color(226, 186, 84)},
        {'b', sf::Color(104, 74, 60)},
    };
}

// Walking frames carry the body a pixel lower, so each step bobs.
PixelCanvas frame(const Rows& body, const Rows& feet, const palette::Outfit& outfit,
                  bool stepping = false) {
    PixelCanvas canvas(16, 16);
    const auto palette = colours(outfit);
    // Lowered by one, the 14 body rows fill rows 1 to 14 and meet the feet's first row. The feet
    // are stamped afterwards so that they stay in front of the hem.
    canvas.stamp(body, palette, 0, stepping ? 1 : 0);
    canvas.stamp(feet, palette, 0, 14);
    return canvas;
}

}  // namespace

PixelCanvas makePlayerSheet(const palette::Outfit& outfit) {
    const Rows rightStepA = sideFeetApart;
    const Rows rightStepB = sideFeetCrossed;
    // The order is the sheet's layout, four frames to a direction. The right-facing row begins
    // with a step where the others begin idle, so frames cannot be swapped between rows by
    // position.
    const std::vector<PixelCanvas> frames = {
        // south: idle, walk, idle, walk
        frame(southBody, frontFeetIdle, outfit),
        frame(southBody, frontFeetStep, outfit, true),
        frame(breathing(southBody), frontFeetIdle, outfit),
        frame(southBody, mirror(frontFeetStep), outfit, true),
        // north
        frame(northBody, frontFeetIdle, outfit),
        frame(northBody, frontFeetStep, outfit, true),
        frame(breathing(northBody), frontFeetIdle, outfit),
        frame(northBody, mirror(frontFeetStep), outfit, true),
        // right: walk, idle, walk, idle
        frame(rightBody, rightStepA, outfit, true),
        frame(rightBody, sideFeetIdle, outfit),
        frame(rightBody, rightStepB, outfit, true),
        frame(breathing(rightBody), sideFeetIdle, outfit),
        // left: idle, walk, idle, walk
        frame(mirror(rightBody), mirror(sideFeetIdle), outfit),
        frame(mirror(rightBody), mirror(rightStepA), outfit, true),
        frame(breathing(mirror(rightBody)), mirror(sideFeetIdle), outfit),
        frame(mirror(rightBody), mirror(rightStepB), outfit, true),
    };
    PixelCanvas sheet(64, 64);
    for (int n = 0; n < 16; ++n) {
        // Frame 9, for example, goes to column 1 of row 2, at (16, 32).
        sheet.paste(frames[static_cast<std::size_t>(n)], 16 * (n % 4), 16 * (n / 4));
    }
    return sheet;
}

PixelCanvas makeAimPointer(const palette::Outfit& outfit) {
    // The body covers about 12 pixels around the pivot at the pointer's scale, so the marks
    // start beyond that: two dots, then the arrow head.
    PixelCanvas canvas(32, 16);
    const sf::Color light = mix(outfit.light, sf::Color::White, 0.5f);
    // Rows 7 and 8 lie on both sides of y = 8, the pivot's height, which is also where the arrow's
    // tip points.
    canvas.fillRect(19, 7, 2, 2, outfit.light);
    canvas.fillRect(22, 7, 2, 2, light);
    // The fourth point lies inside the back edge and makes the notch. The white head that follows
    // is smaller, so a light border stays around it.
    canvas.fillPolygon({{24.5f, 3.f}, {30.5f, 8.f}, {24.5f, 13.f}, {26.5f, 8.f}}, light);
    canvas.fillPolygon({{25.5f, 5.f}, {29.f, 8.f}, {25.5f, 11.f}, {27.f, 8.f}}, sf::Color::White);
    // Comes last, so that the ink goes round the finished dots and head.
    canvas.outline(palette::ink);
    return canvas;
}
