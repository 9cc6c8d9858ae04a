/*
 * Paints the game's still pictures: start, credits and info screens, the backdrop behind the
 * menus, and the menu title. The two places are painted at 480 x 270, cryptScene as a view into
 * the crypt and cryptRoom as the arena from above built of 16-pixel tiles, and are then enlarged
 * four times. Titles, sprites and plain text go on after that enlargement, at full size, so later
 * calls cover earlier ones and the order of painting matters throughout. pixelWord makes blocky
 * headings and write sets sharp lines, both taking their letter masks from face, which keeps the
 * loaded fonts for the whole run.
 */
#include "Screens.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "CharacterSprites.hpp"
#include "CreatureSprites.hpp"
#include "Lettering.hpp"
#include "Palette.hpp"
#include "PropSprites.hpp"
#include "Tileset.hpp"

namespace {

// Scenes are painted at a quarter of the screen's size and enlarged, so they share the
// chunky pixels of the game; text is set at full size to stay sharp.
const int pixel = 4;
// 480 x 270. In 16-pixel tiles that is 30 columns and 16.875 rows, so the tiled room needs a
// seventeenth row that runs two pixels past the bottom.
const int lowWidth = 1920 / pixel;
const int lowHeight = 1080 / pixel;

const sf::Color textColour(236, 226, 208);
const sf::Color dimText(176, 164, 170);

// Each face is loaded once: every loaded font holds a texture, and with it a connection to the
// display.
const Lettering& face(const char* file) {
    // The map is keyed by the text of the name, so equal names at different addresses share one
    // font. The returned reference stays good because entries are never removed and each font
    // lives behind its own pointer.
    static std::map<std::string, std::unique_ptr<Lettering>> faces;
    auto& entry = faces[file];
    // Indexing has already put an empty entry in the map. If loading throws, the entry stays empty
    // and the next call tries again.
    if (!entry) {
        entry = std::make_unique<Lettering>(file);
    }
    return *entry;
}

// Letters from the font, hardened into pixels of the given size, with an outline and a shadow.
PixelCanvas pixelWord(const std::string& text, unsigned fontSize, int factor, sf::Color top,
                      sf::Color bottom) {
    const TextMask mask = face(Lettering::serifBold).mask(text, fontSize);
    // Two spare pixels on each side make room for the outline. They also keep row 0 free of letter
    // pixels, so the look at y - 1 below never goes above the canvas.
    PixelCanvas letters(static_cast<unsigned>(mask.width + 4),
                        static_cast<unsigned>(mask.height + 4));
    for (int y = 0; y < mask.height; ++y) {
        // The gradient runs down the height of the mask and stops just short of the bottom colour:
        // with 20 rows the last one gets 19 / 20 = 0.95 of it.
        const sf::Color colour = mix(top, bottom, y / float(mask.height));
        for (int x = 0; x < mask.width; ++x) {
            // The mask holds soft coverage values. Cutting at one half gives hard edges, which the
            // enlargement at the end turns into clean square blocks.
            if (mask.at(x, y) > 0.5f) {
                letters.set(x + 2, y + 2, colour);
            }
        }
    }
    // Light from above along the top edge of each stroke.
    const PixelCanvas solid = letters;
    for (int y = 0; y < static_cast<int>(solid.height()); ++y) {
        for (int x = 0; x < static_cast<int>(solid.width()); ++x) {
            if (solid.get(x, y).a != 0 && solid.get(x, y - 1).a == 0) {
                letters.set(x, y, mix(top, sf::Color::White, 0.45f));
            }
        }
    }
    // The outline has to follow the highlight: the top edge is found by looking for an empty pixel
    // above, and an ink outline would already fill that place.
    letters.outline(palette::ink);
    // One pixel larger each way, because the shadow lies one pixel right and down of the letters.
    // The letters go on last and cover the rest of it.
    PixelCanvas shadowed(letters.width() + 1, letters.height() + 1);
    for (int y = 0; y < static_cast<int>(letters.height()); ++y) {
        for (int x = 0; x < static_cast<int>(letters.width()); ++x) {
            if (letters.get(x, y).a != 0) {
                shadowed.set(x + 1, y + 1, sf::Color(6, 4, 10, 200));
            }
        }
    }
    shadowed.paste(letters, 0, 0);
    // Enlarging comes last, so outline, highlight and shadow are each a factor thick. With factor
    // 5 the shadow is shifted by 5 screen pixels.
    return shadowed.scaled(static_cast<unsigned>(factor));
}

// One line of sharp text with a soft dark shadow; align -1 left, 0 centre, 1 right of x.
void write(PixelCanvas& canvas, const std::string& text, int x, int y, unsigned size,
           sf::Color colour, int align = -1, const char* font = Lettering::sans) {
    const TextMask mask = face(font).mask(text, size);
    // x is the left edge, the middle or the right edge of the text. Centred on 960, a mask 301
    // wide starts at 960 - 150 = 810, as the halving rounds down.
    const int left = align < 0 ? x : align == 0 ? x - mask.width / 2 : x - mask.width;
    // The grown mask starts two pixels further left and up than the letters, hence the - 2. The +
    // 2 and + 3 then move the shadow right and down. It is painted first so the letters lie over
    // it.
    Lettering::paint(canvas, mask.grown(2), left - 2 + 2, y - 2 + 3, sf::Color(4, 2, 8, 170));
    Lettering::paint(canvas, mask, left, y, colour);
}

// Draws a candle whose foot ends just above row baseY, with height counting from there to the top
// of the wax. For baseY 232 and height 18 the holder takes rows 230 and 231, the wax rows 214 to
// 229, the wick row 213, and the flame's tip reaches row 202. The two glows come first so that wax
// and flame stay crisp on top of them.
void candle(PixelCanvas& scene, int x, int baseY, int height) {
    scene.glow(x + 2.f, baseY - height - 5.f, 80.f, palette::candleLight, 0.36f);
    scene.glow(x + 2.f, baseY - height - 5.f, 22.f, palette::candleFlame, 0.4f);
    scene.fillRect(x - 1, baseY - 2, 8, 2, sf::Color(50, 44, 54));
    scene.fillRect(x, baseY - height, 5, height - 2, palette::wax);
    scene.fillRect(x + 4, baseY - height, 1, height - 2, palette::waxShade);
    scene.fillRect(x + 1, baseY - height + 2, 1, 3, sf::Color(246, 238, 214));
    scene.set(x + 2, baseY - height - 1, palette::ink);
    scene.fillPolygon({{x - 0.5f, baseY - height - 1.f},
                       {x + 5.5f, baseY - height - 1.f},
                       {x + 4.5f, baseY - height - 6.f},
                       {x + 2.5f, baseY - height - 12.f},
                       {x + 0.5f, baseY - height - 6.f}},
                      palette::candleEdge);
    // The inner flame sits inside the outer one and must follow it, as the bright core must follow
    // both.
    scene.fillPolygon({{x + 1.f, baseY - height - 1.5f},
                       {x + 4.f, baseY - height - 1.5f},
                       {x + 2.5f, baseY - height - 9.f}},
                      palette::candleFlame);
    scene.fillRect(x + 2, baseY - height - 5, 1, 3, palette::candleCore);
}

// Draws two wings rising from a small body at (x, y). The lift is the distance from the middle,
// halved again when used: a span of 8 gives 2, 1, 1, 0, 0, 0, 1, 1, 2 rows. An odd span makes the
// right wing one pixel longer, as with 5, which runs from x - 2 to x + 3.
void smallBat(PixelCanvas& scene, int x, int y, int span) {
    const sf::Color c(14, 8, 20);
    for (int i = 0; i <= span; ++i) {
        const int lift = i < span / 2 ? span / 2 - i : i - span / 2;
        scene.set(x - span / 2 + i, y - lift / 2, c);
        scene.set(x - span / 2 + i, y - lift / 2 + 1, c);
    }
    scene.fillRect(x - 1, y, 3, 2, c);
}

// The crypt at dusk: a tall window onto the evening sky, stone walls, candles on the floor.
PixelCanvas cryptScene() {
    // Painted from back to front: wall, window and frame, the view outside, mullion and sill,
    // floor, pillars, bones, candles, and last the darkening of the edges. Moving a step changes
    // what covers what.
    PixelCanvas scene(lowWidth, lowHeight, palette::stoneDark);
    const int floorTop = 206;
    // Wall of big stone blocks.
    for (int y = 0; y < floorTop; ++y) {
        for (int x = 0; x < lowWidth; ++x) {
            // Blocks are 24 wide and 10 high with their joints, and odd courses are shifted by
            // half a block. In course 1 the upright joints fall at x = 11, 35, 59 and so on,
            // midway between those of course 0.
            const int course = y / 10;
            const int shift = course % 2 == 0 ? 0 : 12;
            const bool joint = y % 10 == 9 || (x + shift) % 24 == 23;
            sf::Color colour = joint ? sf::Color(24, 20, 32)
                                     : mix(sf::Color(52, 47, 64), sf::Color(40, 36, 52),
                                           cellNoise((x + shift) / 24, course, 3));
            // The top row of each block is lighter, as if lit from above.
            if (!joint && y % 10 == 0) {
                colour = mix(colour, sf::Color(70, 64, 84), 0.5f);
            }
            // Noise taken per pixel gives scattered dark specks, whereas the noise above is taken
            // per block and gives each stone one even shade.
            if (!joint && cellNoise(x, y, 4) > 0.93f) {
                colour = mix(colour, sf::Color(24, 20, 32), 0.4f);
            }
            scene.set(x, y, colour);
        }
    }
    // The window: an arch of evening sky.
    const float cx = 240.f;
    const float halfWidth = 58.f;
    const float archY = 124.f;
    const int sillY = 188;
    // True inside the arch. Above row 124 the shape is a half circle of radius 58 around (240,
    // 124), so its top is at row 66; below that the sides drop straight to the sill at row 188.
    // Using one value for the radius and the half width makes curve and sides meet without a step.
    auto inWindow = [&](float x, float y) {
        if (y > sillY || std::abs(x - cx) > halfWidth) {
            return false;
        }
        return y >= archY || std::hypot(x - cx, (y - archY) * 1.0f) <= halfWidth;
    };
    for (int y = 0; y < floorTop; ++y) {
        for (int x = 0; x < lowWidth; ++x) {
            const float px = x + 0.5f;
            const float py = y + 0.5f;
            if (inWindow(px, py)) {
                // t runs from 0 at the top of the arch to 1 at the sill. Both colour ramps share
                // the purple at 0.55, about row 133, so no edge shows where they meet.
                const float t = (py - (archY - halfWidth)) / (sillY - (archY - halfWidth));
                sf::Color sky =
                    t < 0.55f
                        ? mix(sf::Color(26, 14, 48), sf::Color(96, 40, 96), t / 0.55f)
                        : mix(sf::Color(96, 40, 96), sf::Color(236, 126, 66), (t - 0.55f) / 0.45f);
                // Stars are limited to the upper half of the sky, clear of the orange near the
                // horizon.
                if (cellNoise(x, y, 9) > 0.992f && t < 0.5f) {
                    sky = sf::Color(230, 220, 240);
                }
                scene.set(x, y, sky);
            } else if (inWindow(px - 5.f, py) || inWindow(px + 5.f, py) || inWindow(px, py + 5.f)) {
                // Reached by pixels outside the opening that have it within 5 pixels to a side or
                // below. That gives a stone frame 5 thick along the sides and over the arch;
                // nothing is tested upward, since the sill is drawn there.
                scene.set(x, y, (x + y) % 7 == 0 ? sf::Color(70, 64, 84) : sf::Color(92, 86, 106));
            }
        }
    }
    // A low moon and the hills of the graveyard, with crosses and bare trees.
    PixelCanvas sky(lowWidth, lowHeight);
    // The view is painted on a canvas of its own, so the hills can run across the full width and
    // be cut to the arch when they are blended into the scene.
    sky.glow(262.f, 128.f, 40.f, sf::Color(255, 190, 140), 0.4f);
    sky.fillCircle(262.f, 128.f, 13.f, sf::Color(250, 214, 170));
    sky.fillCircle(266.f, 125.f, 3.f, sf::Color(232, 190, 150));
    for (int x = 0; x < lowWidth; ++x) {
        // Two sine waves of unlike lengths keep the ridge from repeating visibly. It stays within
        // 9 rows of 166.
        const float h = 166.f + 6.f * std::sin(x * 0.05f) + 3.f * std::sin(x * 0.13f + 1.f);
        for (int y = static_cast<int>(h); y < floorTop; ++y) {
            sky.set(x, y, sf::Color(22, 12, 30));
        }
    }
    for (int x : {196, 214, 251, 280, 297}) {
        // The same formula as the ridge, so that each cross stands on the ground. Change both
        // together, or the crosses float or sink.
        const int base =
            static_cast<int>(166.f + 6.f * std::sin(x * 0.05f) + 3.f * std::sin(x * 0.13f + 1.f));
        sky.fillRect(x, base - 9, 2, 9, sf::Color(22, 12, 30));
        sky.fillRect(x - 2, base - 7, 6, 2, sf::Color(22, 12, 30));
    }
    // The bare tree: a trunk and three branches in the colour of the hills, so that they merge
    // into one silhouette.
    sky.line(228, 168, 228, 140, sf::Color(22, 12, 30));
    sky.line(228, 150, 222, 142, sf::Color(22, 12, 30));
    sky.line(228, 146, 234, 136, sf::Color(22, 12, 30));
    sky.line(231, 141, 236, 141, sf::Color(22, 12, 30));
    smallBat(sky, 216, 96, 8);
    smallBat(sky, 236, 82, 6);
    smallBat(sky, 270, 104, 7);
    smallBat(sky, 258, 78, 5);
    smallBat(sky, 204, 118, 5);
    for (int y = 0; y < floorTop; ++y) {
        for (int x = 0; x < lowWidth; ++x) {
            // Tests pixel centres, just as the sky was painted, so both cover the same pixels and
            // the stone frame is left alone.
            if (inWindow(x + 0.5f, y + 0.5f)) {
                scene.blend(x, y, sky.get(x, y));
            }
        }
    }
    // Mullion and sill.
    scene.fillRect(238, static_cast<int>(archY - halfWidth) + 2, 4,
                   sillY - static_cast<int>(archY - halfWidth) - 2, sf::Color(70, 64, 84));
    // A lighter stripe in the four-wide mullion. Both start at row 68 and run 120 rows, ending at
    // row 187, right above the sill.
    scene.fillRect(239, static_cast<int>(archY - halfWidth) + 2, 1,
                   sillY - static_cast<int>(archY - halfWidth) - 2, sf::Color(100, 94, 114));
    // The sill reaches 8 pixels past the opening on each side, which covers the foot of the
    // 5-pixel frame and juts out 3 more.
    scene.fillRect(static_cast<int>(cx - halfWidth) - 8, sillY,
                   static_cast<int>(2 * halfWidth) + 16, 5, sf::Color(96, 90, 110));
    scene.fillRect(static_cast<int>(cx - halfWidth) - 8, sillY + 5,
                   static_cast<int>(2 * halfWidth) + 16, 2, sf::Color(30, 26, 38));
    // Evening light falling through the window onto the floor.
    for (int y = floorTop; y < lowHeight; ++y) {
        const float spread = (y - floorTop) * 0.8f;
        for (int x = 0; x < lowWidth; ++x) {
            if (std::abs(x + 0.5f - cx) < halfWidth * 0.8f + spread) {
                scene.blend(x, y, sf::Color(200, 110, 120), 0.08f);
            }
        }
    }
    // Floor of flagstones.
    for (int y = floorTop; y < lowHeight; ++y) {
        for (int x = 0; x < lowWidth; ++x) {
            // The same bond as the wall, with slabs 32 wide and 12 high and every second row
            // shifted by half a slab. Rows count from floorTop, so the first one is whole.
            const int row = (y - floorTop) / 12;
            const int shift = row % 2 == 0 ? 0 : 16;
            const bool joint = (y - floorTop) % 12 == 11 || (x + shift) % 32 == 31;
            const sf::Color stone = mix(sf::Color(58, 53, 70), sf::Color(44, 40, 56),
                                        cellNoise((x + shift) / 32, row, 6));
            scene.set(x, y, joint ? sf::Color(24, 20, 32) : stone);
        }
    }
    scene.fillRect(0, floorTop, lowWidth, 2, sf::Color(20, 16, 28));
    // Pillars framing the window.
    for (int x : {96, 364}) {
        // The two pillars mirror each other around the window's middle at 240: columns 96 to 115
        // and 364 to 383. Each has a light stripe on the left, a dark one on the right, and a base
        // 3 pixels wider on both sides that ends where the floor starts.
        scene.fillRect(x, 0, 20, floorTop, sf::Color(64, 58, 78));
        scene.fillRect(x + 2, 0, 4, floorTop, sf::Color(84, 78, 98));
        scene.fillRect(x + 16, 0, 4, floorTop, sf::Color(40, 36, 52));
        scene.fillRect(x - 3, floorTop - 8, 26, 8, sf::Color(72, 66, 86));
        scene.fillRect(x - 3, floorTop - 8, 26, 1, sf::Color(96, 90, 110));
    }
    // Bones and a skull in the corner.
    scene.fillRect(420, 250, 10, 2, sf::Color(200, 190, 166));
    scene.fillCircle(440.f, 248.f, 4.f, sf::Color(214, 204, 178));
    scene.fillRect(438, 247, 1, 2, palette::ink);
    scene.fillRect(441, 247, 1, 2, palette::ink);
    // The feet lie below row 206, so these candles stand on the floor, but their glow reaches up
    // over wall and pillars. They therefore come after both.
    candle(scene, 60, 232, 18);
    candle(scene, 74, 236, 12);
    candle(scene, 150, 226, 22);
    candle(scene, 318, 226, 20);
    candle(scene, 402, 234, 14);
    candle(scene, 416, 238, 24);
    // Darker toward the edges.
    for (int y = 0; y < lowHeight; ++y) {
        for (int x = 0; x < lowWidth; ++x) {
            const float dx = (x - lowWidth / 2.f) / (lowWidth / 2.f);
            const float dy = (y - lowHeight / 2.f) / (lowHeight / 2.f);
            // dx and dy run from -1 to 1 across the picture. The middle of a side has d = 1 / 1.3
            // = 0.77 and gets about half darkness, while the corners would reach 1.09, are held at
            // 1 and get the full 0.85. Squaring d keeps the centre almost untouched.
            const float d = std::min(1.f, std::sqrt(dx * dx + dy * dy) / 1.3f);
            scene.blend(x, y, sf::Color(6, 4, 12), d * d * 0.85f);
        }
    }
    return scene;
}

// The crypt view under a dark veil, enlarged to full size. The amount must lie between 0 and 1
// because it becomes an alpha byte: 0.55 gives 140. The veil goes on before scaling, when there
// are sixteen times fewer pixels to fill.
PixelCanvas dimmedScene(float amount) {
    PixelCanvas scene = cryptScene();
    scene.fillRect(0, 0, lowWidth, lowHeight,
                   sf::Color(8, 6, 14, static_cast<sf::Uint8>(255 * amount)));
    return scene.scaled(pixel);
}

// A dark see-through box with a 4-pixel border. The border lies inside the given rectangle, so x,
// y, w and h are the outer measures.
void panel(PixelCanvas& canvas, int x, int y, int w, int h) {
    canvas.fillRect(x, y, w, h, sf::Color(12, 8, 18, 215));
    canvas.fillRect(x, y, w, 4, palette::hexDark);
    canvas.fillRect(x, y + h - 4, w, 4, palette::hexDark);
    canvas.fillRect(x, y, 4, h, palette::hexDark);
    canvas.fillRect(x + w - 4, y, 4, h, palette::hexDark);
}

// A frame of a sheet, enlarged.
PixelCanvas sheetFrame(const PixelCanvas& sheet, int frameWidth, int frameHeight, int n,
                       int factor) {
    // Frames count from left to right, then down: in a sheet 8 frames wide, frame 9 is column 1 of
    // row 1. The sheet must be at least one frame wide, or the remainder below divides by zero,
    // and n isn't checked against the number of frames.
    const int columns = static_cast<int>(sheet.width()) / frameWidth;
    PixelCanvas frame(static_cast<unsigned>(frameWidth), static_cast<unsigned>(frameHeight));
    for (int y = 0; y < frameHeight; ++y) {
        for (int x = 0; x < frameWidth; ++x) {
            frame.set(x, y,
                      sheet.get(frameWidth * (n % columns) + x, frameHeight * (n / columns) + y));
        }
    }
    return frame.scaled(static_cast<unsigned>(factor));
}

// The tiles the room's candles stand on, along its side walls.
const sf::Vector2i roomCandles[] = {{2, 3}, {27, 3}, {1, 8}, {28, 8}};
// The wall of skulls and the walls' tops, down to this row of low pixels, catch the light.
const int wallsLitTo = 48;

// One tile of the crypt's sheet at the low resolution's grid.
void putTile(PixelCanvas& room, const PixelCanvas& tiles, int number, int column, int row) {
    // Column and row count tiles, not pixels. Tiles laid later go over the earlier ones, which is
    // how shadows, cobwebs and props end up on top of the floor.
    room.paste(sheetFrame(tiles, 16, 16, number, 1), 16 * column, 16 * row);
}

// The arena's crypt from above, as a match shows it: the wall of skulls along the top, walls
// around, flagstones with bones between, and candles along the walls in their pools of light.
PixelCanvas cryptRoom() {
    const int columns = lowWidth / 16;
    const int bottom = lowHeight / 16;
    const PixelCanvas tiles = makeCryptTiles();
    PixelCanvas room(lowWidth, lowHeight, palette::ink);
    const int ossuaryFirst = 8;
    // Mirrors the first column: 30 - 1 - 8 = 21, so the wall of skulls fills columns 8 to 21, in
    // the middle of the top wall.
    const int ossuaryLast = columns - 1 - ossuaryFirst;
    for (int row = 0; row <= bottom; ++row) {
        for (int column = 0; column < columns; ++column) {
            // Picks one of four neighbouring floor tiles, floorDusk + 0 to + 3, which relies on
            // the noise staying below 1. The floor goes under the whole room first.
            putTile(room, tiles, tile::floorDusk + static_cast<int>(cellNoise(column, row, 21) * 4),
                    column, row);
        }
    }
    for (int column = 0; column < columns; ++column) {
        const bool ossuary = column >= ossuaryFirst && column <= ossuaryLast;
        putTile(room, tiles, cellNoise(column, 0, 22) > 0.7f ? tile::wallTopWorn : tile::wallTop,
                column, 0);
        // The first match wins, so the end pieces are tested before the general skull tile. Chains
        // would fall on columns 4, 11, 18 and 25, but 11 and 18 belong to the skulls, leaving 4
        // and 25. Inside this loop the name hides the function face.
        const int face = column == ossuaryFirst  ? tile::ossuaryTopLeft
                         : column == ossuaryLast ? tile::ossuaryTopRight
                         : ossuary               ? tile::ossuaryTop
                         : column % 7 == 4       ? tile::wallFaceChained
                                                 : tile::wallFace;
        putTile(room, tiles, face, column, 1);
        // The wall of skulls is three tiles high and the plain wall two, so row 2 holds skulls in
        // the middle and the wall's shadow on the floor beside them. Columns 0 and 29 are left
        // out, as the side walls stand there.
        if (ossuary) {
            const int skulls = column == ossuaryFirst             ? tile::ossuaryFaceLeft
                               : column == ossuaryLast            ? tile::ossuaryFaceRight
                               : cellNoise(column, 2, 23) > 0.75f ? tile::ossuaryFaceBloody
                                                                  : tile::ossuaryFace;
            putTile(room, tiles, skulls, column, 2);
        } else if (column > 0 && column < columns - 1) {
            putTile(room, tiles, tile::shadowFromNorth, column, 2);
        }
        putTile(room, tiles, tile::wallTopEdgeNorth, column, bottom);
    }
    for (int row = 1; row < bottom; ++row) {
        putTile(room, tiles, tile::wallTopEdgeEast, 0, row);
        putTile(room, tiles, tile::wallTopEdgeWest, columns - 1, row);
        // Row 1 is still the face of the top wall, so the shadows of the side walls start at row
        // 2, where the floor begins.
        if (row > 1) {
            putTile(room, tiles, tile::shadowFromWest, 1, row);
            putTile(room, tiles, tile::shadowFromEast, columns - 2, row);
        }
    }
    putTile(room, tiles, tile::wallTopCorner, 0, bottom);
    putTile(room, tiles, tile::wallTopCorner, columns - 1, bottom);
    putTile(room, tiles, tile::cobwebNorthWest, 1, 2);
    putTile(room, tiles, tile::cobwebNorthEast, columns - 2, 2);
    struct Prop {
        int number, column, row;
    };
    // Each entry is tile, column, row. The two blood drips sit in row 3 under columns 12 and 17,
    // directly below the wall of skulls.
    const Prop props[] = {
        {tile::skull, 3, 7},       {tile::bones, 4, 7},       {tile::bloodStain, 2, 10},
        {tile::skull, 3, 12},      {tile::bones, 2, 11},      {tile::rubble, 6, 4},
        {tile::cracks, 8, 11},     {tile::bones, 26, 6},      {tile::skull, 27, 11},
        {tile::rubble, 25, 12},    {tile::bloodStain, 23, 4}, {tile::cracks, 21, 9},
        {tile::bloodDrips, 12, 3}, {tile::bloodDrips, 17, 3},
    };
    for (const Prop& prop : props) {
        putTile(room, tiles, prop.number, prop.column, prop.row);
    }
    const PixelCanvas candles = makeCandleSheet();
    for (const sf::Vector2i at : roomCandles) {
        // The pool of light is a square of tiles stored row by row, laid with its middle on the
        // candle. Were the side 5, the corner would be 2 and tile 7 of the pool, x 2 and y 1,
        // would land one tile above the candle.
        const int corner = tile::lightPoolSide / 2;
        for (int y = 0; y < tile::lightPoolSide; ++y) {
            for (int x = 0; x < tile::lightPoolSide; ++x) {
                putTile(room, tiles, tile::lightPool + y * tile::lightPoolSide + x,
                        at.x - corner + x, at.y - corner + y);
            }
        }
    }
    // A second loop, so that no pool of light is laid over a candle.
    for (const sf::Vector2i at : roomCandles) {
        // Frame 0 is unlit, so the sum picks from 1 to 8; the four candles get frames 6, 7, 2 and
        // 5 and don't flicker alike. A frame is 23 high and a tile 16, so starting 7 higher puts
        // its foot on the tile's lower edge.
        room.paste(sheetFrame(candles, 16, 23, 1 + (at.x + at.y) % 8, 1), 16 * at.x, 16 * at.y - 7);
    }
    return room;
}

}  // namespace

// Takes the room from cryptRoom and lays a dark tint over each pixel, weaker near candles and
// walls, then enlarges the result. The tint's strength stays between 0.4 beside a flame and 0.8 in
// the middle of the room.
PixelCanvas makeBackdrop() {
    PixelCanvas room = cryptRoom();
    // The crypt in the dark: candle light reaches the walls and the wall of skulls, while the
    // middle and the foot of the room, where the screens set their text, lie in shadow.
    const float candleReach = 56.f;
    for (int y = 0; y < lowHeight; ++y) {
        for (int x = 0; x < lowWidth; ++x) {
            float candleLight = 0.f;
            for (const sf::Vector2i at : roomCandles) {
                // Measured from the middle of the tile's upper edge, nearer the flame than the
                // tile's centre would be.
                const float d = std::hypot(x + 0.5f - (16 * at.x + 8), y + 0.5f - 16 * at.y);
                // Falls evenly from 1 at the flame to 0 at 56 pixels. Taking the strongest candle
                // instead of a sum keeps the value within 0 to 1.
                candleLight = std::max(candleLight, 1.f - d / candleReach);
            }
            // Full down to row 48, then fading over one tile: one half at row 56, nothing from row
            // 64 on.
            const float wallLight = std::clamp((wallsLitTo + 16 - y) / 16.f, 0.f, 1.f);
            // The stronger of the two lights counts, not both together. Wall light alone lowers
            // the darkness to 0.68, a flame lowers it to 0.4.
            const float darkness = 0.8f - std::max(0.4f * candleLight, 0.12f * wallLight);
            room.blend(x, y, sf::Color(6, 4, 12), darkness);
        }
    }
    return room.scaled(pixel);
}

// The undimmed crypt with the title across the top and two lines over the floor. The scene is
// enlarged before the text goes on, which keeps the small letters sharp.
PixelCanvas makeStartScreen() {
    PixelCanvas screen = cryptScene().scaled(pixel);
    const PixelCanvas title = pixelWord("VESPERKIN", 30, 5, palette::hexBright, palette::blood);
    screen.paste(title, (1920 - static_cast<int>(title.width())) / 2, 24);
    write(screen, "Two hunters. One crypt. A night full of bats.", 960, 936, 40, textColour, 0,
          Lettering::serifBold);
    write(screen, "Two players on gamepads or the keyboard, or one against the computer", 960, 1000,
          30, dimText, 0);
    return screen;
}

// Places its lines with a running y inside a panel that spans rows 250 to 969. The closing line
// stands below the panel at 1010.
PixelCanvas makeCreditsScreen() {
    PixelCanvas screen = dimmedScene(0.55f);
    const PixelCanvas title =
        pixelWord("Credits", 24, 5, palette::candleFlame, palette::candleEdge);
    screen.paste(title, (1920 - static_cast<int>(title.width())) / 2, 40);
    panel(screen, 360, 250, 1200, 720);
    int y = 300;
    write(screen, "Vesperkin", 960, y, 52, palette::hexBright, 0, Lettering::serifBold);
    y += 80;
    write(screen, "A game by the Vesperkin team:", 960, y, 36, textColour, 0);
    y += 52;
    write(screen, "code, pixel art, sounds, music and the crypt itself", 960, y, 36, textColour, 0);
    y += 100;
    write(screen, "Made with", 960, y, 40, palette::candleFlame, 0, Lettering::serifBold);
    y += 66;
    const char* const libraries[] = {
        "SFML 2.5  -  window, drawing, gamepads and sound",
        "OpenAL Soft  -  sound output, through SFML",
        "RapidXml  -  reading the level",
        "DejaVu Sans  -  every letter on screen",
        "Tiled  -  the level editor",
        "Menus and labels: the game's own widgets",
    };
    for (const char* line : libraries) {
        write(screen, line, 960, y, 34, textColour, 0);
        // The six lines start at 598 and the last is at 868. A seventh would start at 922 and
        // still be inside the panel, an eighth at 976 would not.
        y += 54;
    }
    write(screen, "Thank you for playing in the dark.", 960, 1010, 30, dimText, 0);
    return screen;
}

// Two panels of equal size, controls on the left around x = 510 and scoring on the right around x
// = 1410. Rows run downward with y, while the pictures below them have fixed places, so longer
// lists would run into the pictures.
PixelCanvas makeInfoScreen() {
    PixelCanvas screen = dimmedScene(0.6f);
    const PixelCanvas title =
        pixelWord("Controls & Gameplay", 22, 4, palette::candleFlame, palette::candleEdge);
    screen.paste(title, (1920 - static_cast<int>(title.width())) / 2, 24);

    panel(screen, 80, 190, 860, 760);
    write(screen, "Controls", 510, 220, 48, palette::candleFlame, 0, Lettering::serifBold);
    struct Control {
        const char* what;
        const char* does;
    };
    const Control controls[] = {
        {"Left stick", "walk"},
        {"Right stick", "aim"},
        {"Right trigger (RT / R2)", "throw a knife"},
        {"Left trigger (LT / L2)", "dash"},
        {"A / Cross", "confirm in the menu"},
        {"Space", "leave this screen"},
        {"Escape", "quit the game"},
    };
    int y = 310;
    for (const Control& control : controls) {
        // The control is set from the left and its meaning from the right, each 50 pixels inside
        // the panel's edges at 80 and 940.
        write(screen, control.what, 130, y, 34, textColour, -1, Lettering::sansBold);
        write(screen, control.does, 890, y, 34, dimText, 1);
        y += 60;
    }
    const PixelCanvas blueSheet = makePlayerSheet(palette::blueOutfit);
    const PixelCanvas greenSheet = makePlayerSheet(palette::greenOutfit);
    // Frame 0 at seven times its size is 112 wide, so its middle is 250 + 56 = 306, where the
    // label is centred. The second player follows the same sum: 620 + 56 = 676.
    screen.paste(sheetFrame(blueSheet, 16, 16, 0, 7), 250, 752);
    screen.paste(sheetFrame(greenSheet, 16, 16, 0, 7), 620, 752);
    write(screen, "Player 1", 306, 880, 32, sf::Color(0, 183, 255), 0, Lettering::sansBold);
    write(screen, "Player 2", 676, 880, 32, sf::Color(86, 182, 45), 0, Lettering::sansBold);

    panel(screen, 980, 190, 860, 760);
    write(screen, "How to score", 1410, 220, 48, palette::candleFlame, 0, Lettering::serifBold);
    const char* const rules[] = {
        "Strike a bat with a knife:",        "it flies on with the knife.",
        "Carry it into the Bird Wall,",      "the wall of skulls, to score.",
        "A knife's first bat is worth 1,",   "its second 2, its third 3 ...",
        "Through the pentagram on the way:", "three times the points!",
        "120 seconds. Most points wins.",
    };
    y = 310;
    // Lines come in pairs: the second of a pair is dimmer and followed by a wider gap, 62 instead
    // of 44. The ninth stands alone in bold at y = 734. The 9 must match the length of rules.
    for (int i = 0; i < 9; ++i) {
        write(screen, rules[i], 1030, y, 32, i % 2 == 1 || i == 8 ? dimText : textColour, -1,
              i == 8 ? Lettering::sansBold : Lettering::sans);
        y += i % 2 == 1 ? 62 : 44;
    }
    // Knife, bat, pentagram and wall in a row, on a strip of the crypt's floor.
    const PixelCanvas tiles = makeCryptTiles();
    const int stripY = 790;
    for (int i = 0; i < 9; ++i) {
        // Tiles are 80 wide at this size and laid 80 apart from 1025, so the strip has no gaps.
        // The skull tiles afterwards cover its last two and add one more at the right.
        screen.paste(sheetFrame(tiles, 16, 16, tile::floorDusk + i % 4, 5), 1025 + 80 * i, stripY);
    }
    screen.paste(sheetFrame(tiles, 16, 16, tile::ossuaryFaceBloody, 5), 1585, stripY);
    screen.paste(sheetFrame(tiles, 16, 16, tile::ossuaryFace, 5), 1665, stripY);
    screen.paste(sheetFrame(tiles, 16, 16, tile::ossuaryFaceRight, 5), 1745, stripY);
    // Enlarged, the knife is 52 high, so 14 pixels down centres it in the 80-pixel strip. The
    // pentagram is 108 high and starts 14 above for the same reason.
    screen.paste(sheetFrame(makeKnife(), 6, 13, 0, 4), 1060, stripY + 14);
    screen.paste(sheetFrame(makeBatSheet(), 32, 32, 9, 3), 1110, stripY - 10);
    screen.paste(sheetFrame(makePentagramSheet(), 54, 54, 0, 2), 1330, stripY - 14);
    write(screen, "x3", 1384, stripY + 100, 34, palette::hexBright, 0, Lettering::sansBold);
    write(screen, "Bird Wall", 1705, stripY + 100, 30, dimText, 0, Lettering::sansBold);

    write(screen, "Press A / Cross or Space to go back", 960, 990, 36, textColour, 0,
          Lettering::serifBold);
    return screen;
}

// Builds a see-through picture of 560 x 230 from a red glow, the word and a bat. The glow is faded
// before the word is pasted, so the letters keep their full strength.
PixelCanvas makeTitle() {
    PixelCanvas title(560, 230);
    unsigned fontSize = 24;
    PixelCanvas word = pixelWord("VESPERKIN", fontSize, 4, palette::hexBright, palette::blood);
    // Starts at size 24 and goes down a size at a time until the word, with its outline and
    // shadow, leaves at least 6 pixels free on each side. The size is lowered before use, so the
    // first retry is at 23.
    while (word.width() > 548) {
        word = pixelWord("VESPERKIN", --fontSize, 4, palette::hexBright, palette::blood);
    }
    // A faint red glow behind the letters.
    title.glow(280.f, 150.f, 300.f, palette::hexDark, 0.35f);
    for (int y = 0; y < 230; ++y) {
        for (int x = 0; x < 560; ++x) {
            // The glow's radius of 300 reaches far past the top and bottom of the canvas and would
            // end there in a hard line. Its alpha is scaled down to 0 over 60 rows at either end:
            // half at row 30, nothing at rows 0 and 229.
            sf::Color c = title.get(x, y);
            c.a = static_cast<sf::Uint8>(c.a * std::min(1.f, (229 - y) / 60.f) *
                                         std::min(1.f, y / 60.f));
            title.set(x, y, c);
        }
    }
    title.paste(word, (560 - static_cast<int>(word.width())) / 2, 84);
    const PixelCanvas bat = sheetFrame(makeBatSheet(), 32, 32, 1, 3);
    // Starting at -6 leaves the top two pixel rows of the bat frame, each three high here, above
    // the canvas.
    title.paste(bat, 280 - 44, -6);
    return title;
}
