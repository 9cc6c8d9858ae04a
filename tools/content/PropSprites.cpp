/*
 * Paints the knife, the pentagram and the candle, the last two as strips of animation frames. The
 * knife and the candle's body are drawn as rows of characters and stamped; the pentagram is
 * computed pixel by pixel from distances to its lines, and the flame is made of polygons. The
 * sheet functions choose the brightness or number of each frame, have it painted on its own canvas
 * and paste it at a multiple of the frame's width.
 */
#include "PropSprites.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "Palette.hpp"

namespace {

const float pi = 3.14159265f;

// Projects p onto the line and clamps t, so past an end the distance is taken to that end. For the
// segment (0, 0) to (10, 0) and p = (12, 3), t is 1.2, cut to 1, and the distance is 3.6. a and b
// must differ, or the division is 0 / 0.
float distanceToSegment(sf::Vector2f p, sf::Vector2f a, sf::Vector2f b) {
    const sf::Vector2f ab = b - a;
    const sf::Vector2f ap = p - a;
    const float t = std::clamp((ap.x * ab.x + ap.y * ab.y) / (ab.x * ab.x + ab.y * ab.y), 0.f, 1.f);
    const sf::Vector2f closest = a + ab * t;
    return std::hypot(p.x - closest.x, p.y - closest.y);
}

PixelCanvas pentagramFrame(float brightness) {
    PixelCanvas canvas(54, 54);
    const sf::Vector2f centre(27.f, 27.f);
    const float outer = 24.5f;
    const float inner = 21.f;
    std::vector<sf::Vector2f> star;
    for (int k = 0; k < 5; ++k) {
        // y grows downwards, so -pi / 2 puts tip 0 at the top.
        const float angle = -pi / 2.f + k * 2.f * pi / 5.f;
        star.push_back(centre + sf::Vector2f(std::cos(angle), std::sin(angle)) * inner);
    }
    const sf::Color line = mix(palette::hex, palette::hexBright, brightness);
    const sf::Color halo = mix(palette::hexDark, palette::hex, brightness);
    for (int y = 0; y < 54; ++y) {
        for (int x = 0; x < 54; ++x) {
            const sf::Vector2f p(x + 0.5f, y + 0.5f);
            const float r = std::hypot(p.x - centre.x, p.y - centre.y);
            float d = std::min(std::abs(r - outer), std::abs(r - inner));
            for (int k = 0; k < 5; ++k) {
                // Joining each tip to the next but one, 0-2-4-1-3-0, gives the star; joining
                // neighbours would give a plain pentagon.
                d = std::min(d, distanceToSegment(p, star[k], star[(k + 2) % 5]));
            }
            // d is the distance to the nearest ring or star line, so lines come out 1.5 pixels
            // wide. Beyond that the halo fades to about a third within 1.6 pixels, and the limit
            // on r ends it 4 pixels outside the outer ring.
            if (d < 0.75f) {
                canvas.set(x, y, line);
            } else if (r < outer + 4.f) {
                canvas.blend(x, y, halo,
                             (0.25f + 0.45f * brightness) * std::exp(-(d - 0.75f) / 1.6f));
            }
        }
    }
    // Runes between the rings, brighter at the star's tips.
    for (int k = 0; k < 10; ++k) {
        // Steps of 36 degrees, shifted by 18, keep the runes off the tips: each lies 18 degrees to
        // one side of one. The radius 22.8 falls between the rings at 21 and 24.5.
        const float angle = -pi / 2.f + k * pi / 5.f + pi / 10.f;
        const sf::Vector2f at = centre + sf::Vector2f(std::cos(angle), std::sin(angle)) * 22.8f;
        canvas.set(static_cast<int>(at.x), static_cast<int>(at.y), palette::hexBright);
    }
    // Blended last, so it tints lines and runes as well as the ground.
    canvas.glow(27.f, 27.f, 27.f, palette::hex, 0.12f + 0.18f * brightness);
    return canvas;
}

PixelCanvas candleFrame(int n) {
    PixelCanvas canvas(16, 23);
    // Flame: height and lean change from frame to frame; frame 0 is unlit.
    if (n > 0) {
        // Entry 0 only fills the place of the unlit frame so that n can be the index. Both tables
        // end at 8, so n must not go beyond that.
        const float heights[] = {0, 6.f, 7.f, 6.5f, 5.5f, 7.5f, 6.f, 5.f, 6.5f};
        const float leans[] = {0, 0.f, 0.5f, 1.f, 0.5f, -0.5f, -1.f, -0.5f, 0.f};
        const float h = heights[n];
        const float lean = leans[n];
        canvas.glow(8.f + lean * 0.5f, 7.5f, 8.f, palette::candleLight,
                    0.35f + 0.04f * static_cast<float>(n % 3));
        // The layers go from the outside in, each over the last: edge, flame, core. The tip is at
        // 10 - h, between rows 2.5 and 5.
        const float baseY = 10.f;
        canvas.fillPolygon({{6.f, baseY},
                            {10.f, baseY},
                            {9.5f, baseY - h * 0.45f},
                            {8.f + lean, baseY - h},
                            {6.5f, baseY - h * 0.45f}},
                           palette::candleEdge);
        canvas.fillPolygon(
            {{6.8f, baseY - 0.3f}, {9.2f, baseY - 0.3f}, {8.f + lean * 0.7f, baseY - h * 0.8f}},
            palette::candleFlame);
        canvas.fillRect(7, static_cast<int>(baseY) - 3, 2, 2, palette::candleCore);
    }
    const std::vector<std::string> body = {
        "......k.........",  //
        "....WWWWWWW.....",  //
        "....WwWWWWWs....",  //
        "....WwWWWWWs....",  //
        "....WWwWWWWs....",  //
        "....WWWWWWWs....",  //
        "....WWWWWWss....",  //
        "....WWWWWWWs....",  //
        "...iIIIIIIIIi...",  //
        "..iIIIIIIIIIIi..",  //
        "...iiiiiiiiii...",  //
    };
    const std::map<char, sf::Color> colours = {
        {'k', palette::ink},      {'W', palette::wax},          {'w', sf::Color(246, 238, 214)},
        {'s', palette::waxShade}, {'I', sf::Color(96, 86, 96)}, {'i', sf::Color(44, 38, 48)},
    };
    // Stamped after the flame, so the body replaces any glow behind it, while the dots, which have
    // no colour in the map, let the glow show around it.
    canvas.stamp(body, colours, 0, 10);
    if (n == 0) {
        // Three grey pixels above the body, fainter the higher they are.
        canvas.set(8, 9, sf::Color(120, 112, 120, 160));
        canvas.set(9, 7, sf::Color(120, 112, 120, 110));
        canvas.set(8, 5, sf::Color(120, 112, 120, 70));
    } else {
        // Warm light on the wax just under the flame.
        for (int x = 5; x < 11; ++x) {
            // Has to follow the stamp, which would overwrite it. Row 11 is the top row of wax.
            canvas.blend(x, 11, palette::candleCore, 0.6f);
        }
    }
    return canvas;
}

}  // namespace

PixelCanvas makeKnife() {
    const std::vector<std::string> rows = {
        "..oo..",  //
        "..wLo.",  //
        ".owLo.",  //
        ".owLo.",  //
        ".owLo.",  //
        ".owLo.",  //
        ".owLo.",  //
        ".owlo.",  //
        "ogGGgo",  //
        ".obBo.",  //
        ".obBo.",  //
        ".obBo.",  //
        ".oGgo.",  //
    };
    const std::map<char, sf::Color> colours = {
        {'o', palette::ink},
        {'w', sf::Color(244, 246, 252)},
        {'L', sf::Color(170, 176, 192)},
        {'l', sf::Color(130, 134, 150)},
        {'G', sf::Color(230, 186, 80)},
        {'g', sf::Color(160, 114, 40)},
        {'b', sf::Color(110, 62, 40)},
        {'B', sf::Color(74, 40, 28)},
    };
    PixelCanvas canvas(6, 13);
    // The canvas has to match the rows, 6 wide and 13 high; characters beyond it would be dropped
    // without an error.
    canvas.stamp(rows, colours, 0, 0);
    return canvas;
}

PixelCanvas makePentagramSheet() {
    PixelCanvas sheet(540, 54);
    for (int n = 0; n < 10; ++n) {
        // One full cosine wave over ten frames: 1 at frame 0, 0 at frame 5 and rising again, so
        // frame 9 leads back into frame 0 without a jump.
        const float brightness = 0.5f + 0.5f * std::cos(2.f * pi * n / 10.f);
        sheet.paste(pentagramFrame(brightness), 54 * n, 0);
    }
    return sheet;
}

PixelCanvas makeCandleSheet() {
    PixelCanvas sheet(144, 23);
    // Frame 0 is the unlit candle. The lean swings right, then left and is back at 0 in frame 8,
    // so frames 1 to 8 can repeat as a loop.
    for (int n = 0; n < 9; ++n) {
        sheet.paste(candleFrame(n), 16 * n, 0);
    }
    return sheet;
}
