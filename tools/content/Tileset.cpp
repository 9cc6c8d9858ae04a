/*
 * Draws the crypt's tile sheet, 8 columns by 10 rows of 16-pixel tiles. makeCryptTiles turns a
 * tile index into a pixel position and passes it to small painters, which draw relative to that
 * corner. Walls and floors fill their whole tile, while props, shadows and light leave pixels
 * clear or translucent so that they can lie over other tiles. Painters lay down a base first and
 * then overwrite parts of it, and several build on others, such as the ossuary's top on wallTop.
 * Pictures wider than one tile are cut up over several indices.
 */
#include "Tileset.hpp"

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "Palette.hpp"

namespace {

// The painters also use plain numbers that rest on this value, such as 15 for the last row or
// column and 16 in the index arithmetic, so it cannot be changed alone.
const int size = 16;

// Warm candle light over the cold floor, by light level 0 (dusk) to 2 (beside a candle).
sf::Color lit(sf::Color colour, int level) {
    // The level is used directly as an index, so it must be 0, 1 or 2. Level 0 mixes in nothing
    // and leaves the colour as it was.
    const float amounts[] = {0.f, 0.2f, 0.36f};
    const sf::Color warm(156, 104, 64);
    sf::Color result = mix(colour, warm, amounts[level]);
    // Puts back the colour's own alpha, whatever the mixing made of it.
    result.a = colour.a;
    return result;
}

// One flagstone pattern: slabs given as rectangles, each with a bevel and grain.
void flagstones(PixelCanvas& canvas, int ox, int oy, int pattern, int level) {
    // Position and size in pixels within the tile. The size includes the slab's last column and
    // row, which stay mortar.
    struct Slab {
        int x, y, w, h;
    };
    // The slabs of a pattern must cover the whole 16 x 16 square without overlapping. In the
    // third, two slabs 7 high sit above two that are 9 high, and the widths 8 + 8 and 6 + 10 both
    // make 16.
    static const std::vector<std::vector<Slab>> patterns = {
        {{0, 0, 16, 16}},
        {{0, 0, 9, 16}, {9, 0, 7, 16}},
        {{0, 0, 8, 7}, {8, 0, 8, 7}, {0, 7, 6, 9}, {6, 7, 10, 9}},
        {{0, 0, 16, 10}, {0, 10, 16, 6}},
    };
    // Only the colours depend on the light level. The noise below takes the pattern and not the
    // level, so a slab keeps the same grain and tone in all three lights.
    const sf::Color base = lit(sf::Color(62, 57, 76), level);
    const sf::Color light = lit(sf::Color(78, 72, 92), level);
    const sf::Color dark = lit(sf::Color(44, 40, 56), level);
    const sf::Color mortar = lit(sf::Color(26, 22, 34), level);
    // The mortar goes down first, and the slabs then leave it showing by stopping one pixel short
    // on the right and at the bottom. A slab 9 wide at x 0 paints columns 0 to 7, and column 8
    // remains as the joint.
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            canvas.set(ox + x, oy + y, mortar);
        }
    }
    int slabIndex = 0;
    for (const Slab& slab : patterns[static_cast<std::size_t>(pattern)]) {
        const float tone = cellNoise(pattern, slabIndex++, 11) * 0.35f;
        for (int y = slab.y; y < slab.y + slab.h - 1; ++y) {
            for (int x = slab.x; x < slab.x + slab.w - 1; ++x) {
                sf::Color colour = mix(base, dark, tone);
                // The offset of 16 per pattern gives each one its own stretch of noise, so that
                // the grain does not repeat from pattern to pattern.
                const float grain = cellNoise(x + 16 * pattern, y, 5);
                if (grain > 0.86f) {
                    colour = mix(colour, light, 0.5f);
                } else if (grain < 0.1f) {
                    colour = mix(colour, dark, 0.6f);
                }
                // The bevel comes after the grain: light on the upper and left edges, then dark on
                // the last painted row and column. The corners where both meet get both mixes.
                if (y == slab.y || x == slab.x) {
                    colour = mix(colour, light, 0.3f);
                }
                if (y == slab.y + slab.h - 2 || x == slab.x + slab.w - 2) {
                    colour = mix(colour, dark, 0.35f);
                }
                canvas.set(ox + x, oy + y, colour);
            }
        }
    }
    // A crack that forks at (7, 6), entirely within this pattern's upper slab. It uses the lit
    // mortar colour and so matches the joints at the same light level.
    if (pattern == 3) {
        canvas.line(ox + 3, oy + 2, ox + 7, oy + 6, mortar);
        canvas.line(ox + 7, oy + 6, ox + 6, oy + 8, mortar);
        canvas.line(ox + 7, oy + 6, ox + 11, oy + 7, mortar);
    }
}

// Tops of the walls: big dark blocks seen from above.
void wallTop(PixelCanvas& canvas, int ox, int oy, bool worn) {
    const sf::Color base(40, 36, 52);
    const sf::Color joint(20, 16, 28);
    const sf::Color edge(56, 51, 68);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Blocks are 10 by 8, with the second row shifted by 5. The joints fall at x 9 in the
            // upper row and at x 4 and 14 in the lower one.
            const int row = y / 8;
            const int shift = row % 2 == 0 ? 0 : 5;
            const bool isJoint = y % 8 == 7 || (x + shift) % 10 == 9;
            const bool isEdge = y % 8 == 0 || (x + shift) % 10 == 0;
            // The joint is tested first, because a pixel can be both: (9, 0) lies in the block's
            // top row and also in its joint column.
            sf::Color colour = isJoint ? joint : isEdge ? edge : base;
            // The worn version has its own noise and a lower threshold, so more of its pixels are
            // darkened. Joints are left out, as they already have the dark colour.
            if (!isJoint && cellNoise(x, y, worn ? 21 : 20) > (worn ? 0.8f : 0.9f)) {
                colour = mix(colour, joint, 0.5f);
            }
            canvas.set(ox + x, oy + y, colour);
        }
    }
}

// The face of a wall seen from the floor to its south: courses of bricks, lit from above.
void wallFace(PixelCanvas& canvas, int ox, int oy, int variant) {
    const sf::Color brick(76, 70, 90);
    const sf::Color brickDark(60, 55, 74);
    const sf::Color joint(30, 26, 38);
    const sf::Color highlight(98, 90, 110);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Bricks are 8 by 4, and odd courses are shifted by 4. Both the width and the pair of
            // courses divide 16, so the pattern carries on from one face tile to the next. The
            // variant changes only the tones of the bricks and, for 1, adds the chain. The
            // darkening further down grows from 0 in the top row to one half in row 15.
            const int course = y / 4;
            const int shift = course % 2 == 0 ? 0 : 4;
            const bool isJoint = y % 4 == 3 || (x + shift) % 8 == 7;
            sf::Color colour =
                isJoint ? joint
                        : mix(brick, brickDark, cellNoise((x + shift) / 8, course, 31 + variant));
            if (!isJoint && y % 4 == 0) {
                colour = mix(colour, highlight, 0.5f);
            }
            // Darker toward the floor.
            colour = mix(colour, joint, y / 30.f);
            canvas.set(ox + x, oy + y, colour);
        }
    }
    // Overwrites the first and last rows once the bricks are done: a bright ledge where the top of
    // the wall begins and a dark line where it meets the floor.
    for (int x = 0; x < size; ++x) {
        canvas.set(ox + x, oy, sf::Color(110, 102, 122));
        canvas.set(ox + x, oy + 15, sf::Color(22, 18, 30));
    }
    if (variant == 1) {
        // A hanging chain and its ring.
        for (int y = 1; y < 12; y += 2) {
            // Light and dark pixels alternate down rows 1 to 12 to suggest links, and the ring
            // around row 13 closes the chain with a dark pixel as its hole.
            canvas.set(ox + 8, oy + y, sf::Color(120, 116, 128));
            canvas.set(ox + 8, oy + y + 1, sf::Color(64, 60, 70));
        }
        canvas.fillCircle(ox + 8.5f, oy + 13.f, 1.8f, sf::Color(120, 116, 128));
        canvas.set(ox + 8, oy + 13, sf::Color(30, 26, 38));
    }
}

// The signs name the side that gets the rim: positive dx the right, negative dx the left, negative
// dy the top. A positive dy adds nothing. The outermost line is the brighter one, with the darker
// line just inside.
void wallTopEdge(PixelCanvas& canvas, int ox, int oy, int dx, int dy) {
    wallTop(canvas, ox, oy, false);
    const sf::Color rim(92, 86, 106);
    const sf::Color rimDark(66, 60, 80);
    for (int i = 0; i < size; ++i) {
        if (dx > 0) {
            canvas.set(ox + 15, oy + i, rim);
            canvas.set(ox + 14, oy + i, rimDark);
        } else if (dx < 0) {
            canvas.set(ox, oy + i, rim);
            canvas.set(ox + 1, oy + i, rimDark);
        }
        if (dy < 0) {
            canvas.set(ox + i, oy, rim);
            canvas.set(ox + i, oy + 1, rimDark);
        }
    }
}

// dx and dy give the direction in which the shadow falls, so (1, 0) is darkest at the left edge. A
// non-zero dy has priority and is measured from the top row. The strength starts at 0.6 and drops
// by 0.06 per pixel, reaching 0 at depth 10; the max keeps it from going negative before the
// conversion to 8 bits.
void shadowOverlay(PixelCanvas& canvas, int ox, int oy, int dx, int dy) {
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const int depth = dy != 0 ? y : dx > 0 ? x : size - 1 - x;
            const float alpha = std::max(0.f, 0.6f - depth * 0.06f);
            canvas.set(ox + x, oy + y, sf::Color(8, 6, 14, static_cast<sf::Uint8>(255 * alpha)));
        }
    }
}

// The letters used in the drawings, shared by props and ossuaryFace. The dot is left out on
// purpose of the drawings: they rely on stamp leaving such pixels as they are.
const std::map<char, sf::Color> propColours = {
    {'o', palette::ink},
    {'B', sf::Color(214, 204, 178)},
    {'b', sf::Color(156, 144, 122)},
    {'d', sf::Color(40, 32, 40)},
    {'r', palette::blood},
    {'R', palette::bloodDark},
    {'s', sf::Color(74, 68, 86)},
    {'S', sf::Color(98, 92, 110)},
    {'w', sf::Color(190, 190, 205, 150)},
    {'W', sf::Color(220, 220, 235, 200)},
};

// The drawings are built on the first call and found by tile index. They are stamped without
// clearing the tile, which lets ossuaryFace lay the blood drips over a finished face.
void props(PixelCanvas& canvas, int index, int ox, int oy) {
    static const std::map<int, std::vector<std::string>> drawings = {
        {tile::bones,
         {"................", "................", "..oo............", ".oBBo...........",
          "..oBBo..........", "...oBBo.....oo..", "....oBBo...oBBo.", ".....oBBooBBbo..",
          "......oBBBbo....", ".....oBbooBBo...", "....oBbo..oBBo..", "...oBbo....oBo..",
          "..oBBo......o...", "...oo...........", "................", "................"}},
        {tile::skull,
         {"................", "................", "................", ".....oooooo.....",
          "....oBBBBBBo....", "...oBBBBBBBBo...", "...oBddBBddBo...", "...oBddBBddBo...",
          "...oBBBBBBBbo...", "....oBBddBBo....", ".....oBBBBo.....", ".....obobob.....",
          "......ooooo.....", "................", "................", "................"}},
        {tile::cracks,
         {"................", "..d.............", "...d............", "...d............",
          "....dd..........", "......d.........", "......d....d....", ".......d..d.....",
          "........dd......", "........d.......", ".......d........", ".......d........",
          "......d.........", "................", "................", "................"}},
        {tile::rubble,
         {"................", "................", "................", "................",
          "..........oo....", ".........oSSo...", "...oo....osso...", "..oSSo....oo....",
          "..osso..........", "...oo.....o.....", "......oo..oSo...", ".....oSso..o....",
          "......oo........", "................", "................", "................"}},
        {tile::cobwebNorthWest,
         {"wWwwwwwWwww.....", "Ww....w...w.....", "w.w...w..w......", "w..w..w.w.......",
          "w...w.ww........", "wwwwwWww........", "w....ww.........", "w...w.w.........",
          "w..w..w.........", "w.w...w.........", "ww..............", "w...............",
          "................", "................", "................", "................"}},
        {tile::bloodStain,
         {"................", "................", "................", "......rr........",
          ".....rRRr..r....", "....rRRRRr......", "...rRRRRRRr.....", "...rRRRRRRr.r...",
          "....rRRRRr......", ".....rRRr.......", "..r...rr........", "................",
          "........r.......", "................", "................", "................"}},
        {tile::bloodDrips,
         {"rrrrrrrrrrrrrrrr", "rRRr.rRRrr.rRRrr", ".rr...rRr...rRr.", ".rr...rr.....r..",
          "..r....r.....r..", "..r....r........", "..r.............", "................",
          "................", "................", "................", "................",
          "................", "................", "................", "................"}},
    };
    // An index without a drawing simply draws nothing.
    const auto found = drawings.find(index);
    if (found != drawings.end()) {
        canvas.stamp(found->second, propColours, ox, oy);
    }
}

// A negative end closes the left side with a light column, a positive one the right side, and 0
// leaves both open so that middle tiles can be repeated.
void ossuaryTop(PixelCanvas& canvas, int ox, int oy, int end) {
    wallTop(canvas, ox, oy, true);
    // A groove of glowing red runes along the top of the wall.
    for (int x = 0; x < size; ++x) {
        // Row 7 is the joint between wallTop's two rows of blocks, so the groove replaces an
        // existing seam. The runes stand at x 3, 8 and 13 and reach one pixel above and below it.
        canvas.set(ox + x, oy + 7, palette::hexDark);
        if ((x + 2) % 5 == 0) {
            canvas.set(ox + x, oy + 6, palette::hex);
            canvas.set(ox + x, oy + 8, palette::hex);
            canvas.set(ox + x, oy + 7, palette::hexBright);
        }
    }
    for (int x = 0; x < size; ++x) {
        canvas.set(ox + x, oy + 15, sf::Color(110, 102, 122));
    }
    if (end != 0) {
        const int x = end < 0 ? 0 : 15;
        for (int y = 0; y < size; ++y) {
            canvas.set(ox + x, oy + y, sf::Color(92, 86, 106));
        }
    }
}

// The face of the ossuary: skulls stacked in dark niches, a red band above.
void ossuaryFace(PixelCanvas& canvas, int ox, int oy, int variant) {
    // Four variants: -1 puts a frame on the left, 2 puts one on the right, 1 adds blood drips, and
    // 0 is the plain middle piece.
    const sf::Color niche(20, 14, 22);
    const sf::Color frame(70, 56, 70);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            canvas.set(ox + x, oy + y, niche);
        }
    }
    for (int x = 0; x < size; ++x) {
        canvas.set(ox + x, oy, palette::hex);
        canvas.set(ox + x, oy + 1, palette::hexDark);
        canvas.set(ox + x, oy + 8, frame);
        canvas.set(ox + x, oy + 15, sf::Color(16, 10, 18));
    }
    const std::vector<std::string> skullRows = {
        ".BBBB.",  //
        "BBBBBB",  //
        "BddBdd",  //
        "BBBBBb",  //
        ".BdBb.",  //
        ".bbbb.",  //
    };
    // The skulls are 6 by 6 and fit exactly between the bands: rows 2 to 7 above the shelf at row
    // 8, and rows 9 to 14 between it and the dark bottom row. Across, they fill columns 1 to 6 and
    // 9 to 14.
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 2; ++column) {
            const int x = ox + 1 + column * 8 + (row == 1 ? 0 : 0);
            const int y = oy + 2 + row * 7;
            canvas.stamp(skullRows, propColours, x, y);
        }
    }
    if (variant == 1) {
        // Moved down by one row so that the bright line at the top stays visible. The drawing's
        // lower rows are empty, so the shift puts no blood into the tile below.
        props(canvas, tile::bloodDrips, ox, oy + 1);
    }
    // Goes on last, so that the frame covers whatever the drips have left in the outer column.
    if (variant == -1 || variant == 2) {
        const int x = variant == -1 ? 0 : 15;
        for (int y = 0; y < size; ++y) {
            canvas.set(ox + x, oy + y, frame);
        }
    }
}

void pit(PixelCanvas& canvas, int ox, int oy) {
    // Drawn across 2 x 2 tiles; the caller places them at (ox, oy).
    const float cx = ox + 16.f;
    const float cy = oy + 16.f;
    // The discs go from large to small, and each leaves a ring of the one before it: shadow, rim,
    // inner wall, then the dark hole with a red glow low inside it.
    canvas.fillCircle(cx, cy + 1.f, 15.f, sf::Color(10, 8, 14, 140));
    canvas.fillCircle(cx, cy, 14.f, sf::Color(86, 80, 98));
    canvas.fillCircle(cx, cy, 12.5f, sf::Color(50, 46, 62));
    canvas.fillCircle(cx, cy + 0.5f, 11.f, sf::Color(12, 8, 16));
    canvas.glow(cx, cy + 2.f, 10.f, sf::Color(120, 20, 60), 0.5f);
    // A broken iron grate.
    const sf::Color iron(84, 80, 92);
    for (int i = -8; i <= 8; i += 4) {
        // Each bar ends just inside the hole's circle of radius 11, whose square is 121. At i = 8,
        // with the centre at 16, it runs from y 9 to 22. Values of i beyond 11 would take the root
        // of a negative number. The bar at i = 4 stops 6 pixels early, which makes the break.
        const int top = static_cast<int>(cy - std::sqrt(121.f - i * i)) + 1;
        const int bottom = static_cast<int>(cy + std::sqrt(121.f - i * i)) - 1;
        const int gap = i == 4 ? 6 : 0;
        canvas.line(static_cast<int>(cx) + i, top, static_cast<int>(cx) + i, bottom - gap, iron);
    }
    canvas.line(static_cast<int>(cx) - 10, static_cast<int>(cy), static_cast<int>(cx) + 10,
                static_cast<int>(cy), iron);
    for (int x = static_cast<int>(cx) - 13; x <= static_cast<int>(cx) + 13; ++x) {
        canvas.blend(x, static_cast<int>(cy) - 13, sf::Color(120, 112, 132), 0.6f);
    }
}

void pillar(PixelCanvas& canvas, int ox, int oy) {
    // After the shadow, the discs get smaller and lighter while moving up and left, so the column
    // seems lit from that side. The last, translucent disc dulls the middle again.
    canvas.fillCircle(ox + 8.f, oy + 9.f, 7.5f, sf::Color(10, 8, 14, 150));
    canvas.fillCircle(ox + 8.f, oy + 8.f, 7.f, sf::Color(70, 64, 84));
    canvas.fillCircle(ox + 7.f, oy + 7.f, 5.5f, sf::Color(92, 86, 106));
    canvas.fillCircle(ox + 6.f, oy + 6.f, 2.5f, sf::Color(116, 108, 128));
    canvas.fillCircle(ox + 8.f, oy + 8.f, 3.f, sf::Color(60, 55, 74, 120));
}

// Warm light around a candle, in bands with an ordered dither between them, as pixel art
// lights are painted.
template <typename Origin>
void lightPool(PixelCanvas& sheet, Origin origin) {
    // Holds the numbers 0 to 15 once each, so divided by 16 they give thresholds evenly spread
    // from 0 to just under 1.
    static const int bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    const int side = 16 * tile::lightPoolSide;
    const float radius = side / 2.f;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const float d = std::hypot(x + 0.5f - radius, y + 0.5f - radius) / radius;
            if (d >= 1.f) {
                continue;
            }
            const float strength = 6.f * std::pow(1.f - d, 1.6f);
            // The threshold decides whether a strength between two bands is rounded up. At 2.5,
            // the eight cells holding 8 or more reach band 3 and the others stay at 2, which gives
            // an even checkering instead of a hard ring. The strength stays below 6, so band 6
            // with alpha 120 is the most there is.
            const int band = static_cast<int>(strength + bayer[y % 4][x % 4] / 16.f);
            if (band == 0) {
                continue;
            }
            // The pool is drawn as one picture, and each pixel is sent to its tile by counting
            // tiles row by row from the first. Asking origin for each tile lets the pool's rows
            // wrap differently in the sheet. The dither carries on across tile borders because it
            // uses the pool's own coordinates.
            const sf::Vector2i at =
                origin(tile::lightPool + (y / 16) * tile::lightPoolSide + x / 16);
            sheet.set(at.x + x % 16, at.y + y % 16,
                      sf::Color(255, 168, 76, static_cast<sf::Uint8>(20 * band)));
        }
    }
}

}  // namespace

// The sheet has room for indices 0 to 79. Index 10 gives column 2 and row 1, so its tile starts at
// (32, 16); a higher index range would need a taller canvas.
PixelCanvas makeCryptTiles() {
    PixelCanvas sheet(128, 160);
    auto origin = [](int index) { return sf::Vector2i(16 * (index % 8), 16 * (index / 8)); };
    // The floor takes the first twelve tiles, four patterns for each light level: level 1 with
    // pattern 2 is tile 6.
    for (int level = 0; level < 3; ++level) {
        for (int pattern = 0; pattern < 4; ++pattern) {
            const sf::Vector2i at = origin(4 * level + pattern);
            flagstones(sheet, at.x, at.y, pattern, level);
        }
    }
    auto at = [&](int index) { return origin(index); };
    wallTop(sheet, at(tile::wallTop).x, at(tile::wallTop).y, false);
    wallTop(sheet, at(tile::wallTopWorn).x, at(tile::wallTopWorn).y, true);
    wallFace(sheet, at(tile::wallFace).x, at(tile::wallFace).y, 0);
    wallFace(sheet, at(tile::wallFaceChained).x, at(tile::wallFaceChained).y, 1);
    wallTopEdge(sheet, at(tile::wallTopEdgeEast).x, at(tile::wallTopEdgeEast).y, 1, 0);
    wallTopEdge(sheet, at(tile::wallTopEdgeWest).x, at(tile::wallTopEdgeWest).y, -1, 0);
    wallTopEdge(sheet, at(tile::wallTopEdgeNorth).x, at(tile::wallTopEdgeNorth).y, 0, -1);
    wallTop(sheet, at(tile::wallTopCorner).x, at(tile::wallTopCorner).y, true);
    wallFace(sheet, at(tile::wallFaceLeftEnd).x, at(tile::wallFaceLeftEnd).y, 0);
    wallFace(sheet, at(tile::wallFaceRightEnd).x, at(tile::wallFaceRightEnd).y, 0);
    // The end pieces are ordinary faces whose two outer columns are painted over, ink outermost,
    // so the faces have to be drawn first.
    for (int y = 0; y < size; ++y) {
        sheet.set(at(tile::wallFaceLeftEnd).x, at(tile::wallFaceLeftEnd).y + y, palette::ink);
        sheet.set(at(tile::wallFaceLeftEnd).x + 1, at(tile::wallFaceLeftEnd).y + y,
                  sf::Color(30, 26, 38));
        sheet.set(at(tile::wallFaceRightEnd).x + 15, at(tile::wallFaceRightEnd).y + y,
                  palette::ink);
        sheet.set(at(tile::wallFaceRightEnd).x + 14, at(tile::wallFaceRightEnd).y + y,
                  sf::Color(30, 26, 38));
    }
    shadowOverlay(sheet, at(tile::shadowFromNorth).x, at(tile::shadowFromNorth).y, 0, 1);
    shadowOverlay(sheet, at(tile::shadowFromWest).x, at(tile::shadowFromWest).y, 1, 0);
    shadowOverlay(sheet, at(tile::shadowFromEast).x, at(tile::shadowFromEast).y, -1, 0);
    for (int index : {tile::bloodStain, tile::bones, tile::skull, tile::cracks, tile::rubble,
                      tile::cobwebNorthWest, tile::bloodDrips}) {
        props(sheet, index, at(index).x, at(index).y);
    }
    {
        // Drawn on a canvas of its own, because mirrored() turns a whole canvas around and not a
        // single tile of the sheet.
        PixelCanvas web(16, 16);
        props(web, tile::cobwebNorthWest, 0, 0);
        sheet.paste(web.mirrored(), at(tile::cobwebNorthEast).x, at(tile::cobwebNorthEast).y);
    }
    ossuaryTop(sheet, at(tile::ossuaryTopLeft).x, at(tile::ossuaryTopLeft).y, -1);
    ossuaryTop(sheet, at(tile::ossuaryTop).x, at(tile::ossuaryTop).y, 0);
    ossuaryTop(sheet, at(tile::ossuaryTopRight).x, at(tile::ossuaryTopRight).y, 1);
    ossuaryFace(sheet, at(tile::ossuaryFaceLeft).x, at(tile::ossuaryFaceLeft).y, -1);
    ossuaryFace(sheet, at(tile::ossuaryFace).x, at(tile::ossuaryFace).y, 0);
    ossuaryFace(sheet, at(tile::ossuaryFaceBloody).x, at(tile::ossuaryFaceBloody).y, 1);
    ossuaryFace(sheet, at(tile::ossuaryFaceRight).x, at(tile::ossuaryFaceRight).y, 2);
    {
        PixelCanvas hole(32, 32);
        pit(hole, 0, 0);
        // Listed in the order in which the loop cuts the 32 x 32 picture: q % 2 selects the right
        // half and q / 2 the lower one, so q = 2 copies from (0, 16). Another order would swap the
        // quarters.
        const int quarters[] = {tile::pitTopLeft, tile::pitTopRight, tile::pitBottomLeft,
                                tile::pitBottomRight};
        for (int q = 0; q < 4; ++q) {
            for (int y = 0; y < size; ++y) {
                for (int x = 0; x < size; ++x) {
                    sheet.set(at(quarters[q]).x + x, at(quarters[q]).y + y,
                              hole.get(16 * (q % 2) + x, 16 * (q / 2) + y));
                }
            }
        }
    }
    pillar(sheet, at(tile::pillar).x, at(tile::pillar).y);
    {
        const sf::Vector2i p = at(tile::pillarShadow);
        // The shadow weakens from alpha 150 in the first row to 24 in the eighth, and the rest of
        // the tile stays clear.
        for (int y = 0; y < 8; ++y) {
            for (int x = 2; x < 14; ++x) {
                sheet.set(p.x + x, p.y + y,
                          sf::Color(8, 6, 14, static_cast<sf::Uint8>(150 - 18 * y)));
            }
        }
    }
    {
        const sf::Vector2i p = at(tile::designerMark);
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                // Diagonal stripes every 4 pixels; since 16 is a multiple of 4, they run on
                // unbroken when such tiles lie side by side.
                if ((x + y) % 4 == 0) {
                    sheet.set(p.x + x, p.y + y, sf::Color(60, 220, 200, 150));
                }
            }
        }
    }
    {
        const sf::Vector2i p = at(tile::floorRune);
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                // Measured from the tile's centre at (8, 8) to the pixel's centre, so the ring
                // comes out the same on all sides. Its low alpha leaves the floor visible beneath.
                const float d = std::hypot(x + 0.5f - 8.f, y + 0.5f - 8.f);
                if (d > 5.5f && d <= 6.7f) {
                    sheet.set(p.x + x, p.y + y, sf::Color(120, 30, 70, 110));
                }
            }
        }
        const sf::Color mark(150, 40, 90, 140);
        sheet.line(p.x + 8, p.y + 3, p.x + 8, p.y + 12, mark);
        sheet.line(p.x + 4, p.y + 8, p.x + 12, p.y + 8, mark);
    }
    // Receives the index rule itself instead of a single corner, because the pool is spread over
    // its own run of tiles.
    lightPool(sheet, origin);
    return sheet;
}
