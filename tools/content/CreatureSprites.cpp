/*
 * Paints the bat sheet, the blood splatter and the bird shadow from fixed outlines, sines and
 * repeatable noise, so the same call gives the same picture. A bat frame is built in layers: wings
 * first, then body, head and ears over their roots, then a light rim and the eyes. The sheets are
 * put together from separately painted 32 x 32 frames, pasted side by side.
 */
#include "CreatureSprites.hpp"

#include <cmath>
#include <vector>

#include "Palette.hpp"

namespace {

enum class Facing { south, right, north, left };
enum class Wings { level, up, down };

// Wing outline for the bat's right side, x outward from the body's centre line, y down the frame.
// No tip reaches past 13.5, so the pale edge around the bat still fits inside its frame.
std::vector<sf::Vector2f> wingShape(Wings wings) {
    // Each pose must keep its shoulder at index 0 and its bone ends at indices 2, 3 and 5, because
    // drawWing() picks them by position.
    switch (wings) {
        case Wings::up:
            return {{1.5f, 11.f}, {5.f, 6.f},   {9.f, 2.5f},  {13.5f, 2.f}, {12.5f, 6.5f},
                    {10.5f, 6.f}, {10.f, 9.5f}, {7.5f, 8.5f}, {6.f, 12.5f}, {2.5f, 15.5f}};
        case Wings::down:
            return {{1.5f, 11.f}, {6.f, 12.f},  {10.f, 14.5f}, {13.f, 19.5f}, {10.5f, 18.5f},
                    {9.f, 21.f},  {7.f, 18.5f}, {5.f, 20.f},   {4.f, 16.5f},  {2.f, 16.f}};
        case Wings::level:
        default:
            return {{1.5f, 10.5f}, {6.f, 9.f},   {10.f, 8.5f}, {13.5f, 10.f}, {12.5f, 13.f},
                    {10.5f, 12.f}, {9.f, 14.5f}, {7.f, 12.5f}, {5.f, 15.f},   {2.f, 15.5f}};
    }
}

// side is 1 or -1 and flips the outline about centreX; reach shortens it sideways only. With
// centreX 14.5 and full reach, a tip at 13.5 lands at x = 28 on the right and x = 1 on the left,
// which leaves column 0 free for the pale edge.
void drawWing(PixelCanvas& canvas, float centreX, float side, float reach, Wings wings) {
    std::vector<sf::Vector2f> points;
    for (const auto& p : wingShape(wings)) {
        points.push_back({centreX + side * p.x * reach, p.y + 1.f});
    }
    canvas.fillPolygon(points, palette::batWing);
    // Finger bones from the shoulder to the outer corners of the membrane.
    const sf::Vector2f shoulder = points[0];
    for (std::size_t i : {2u, 3u, 5u}) {
        canvas.line(static_cast<int>(shoulder.x), static_cast<int>(shoulder.y),
                    static_cast<int>(points[i].x), static_cast<int>(points[i].y), palette::batBody);
    }
}

PixelCanvas batFrame(Facing facing, Wings wings) {
    PixelCanvas canvas(32, 32);
    const bool side = facing == Facing::right || facing == Facing::left;
    const float centreX = 14.5f;
    // Seen from the side the far wing is foreshortened.
    drawWing(canvas, centreX, 1.f, side ? 0.55f : 1.f, wings);
    drawWing(canvas, centreX, -1.f, 1.f, wings);

    canvas.fillCircle(centreX, 15.f, 3.5f, palette::batBody);
    canvas.fillCircle(centreX, 17.5f, 2.5f, palette::batBody);
    // Seen from the side the head sits 1.5 pixels forward, at x = 16. Ears and eyes are placed
    // from headX, so they move with it.
    const float headX = side ? centreX + 1.5f : centreX;
    canvas.fillCircle(headX, 11.f, 2.8f, palette::batBody);
    canvas.fillPolygon({{headX - 2.5f, 10.f}, {headX - 2.f, 6.f}, {headX - 0.5f, 9.f}},
                       palette::batBody);
    canvas.fillPolygon({{headX + 2.5f, 10.f}, {headX + 2.f, 6.f}, {headX + 0.5f, 9.f}},
                       palette::batBody);

    // Light from above catches the top edges.
    const PixelCanvas shape = canvas;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            // Only the topmost pixel of each vertical run is lit. Above row 0 get() answers
            // transparent, so a shape touching the top border would be lit too.
            if (shape.get(x, y).a != 0 && shape.get(x, y - 1).a == 0) {
                canvas.set(x, y, palette::batRim);
            }
        }
    }
    const int eyeY = 11;
    // A bat facing north shows its back and gets no eyes.
    if (facing == Facing::south) {
        canvas.set(static_cast<int>(headX) - 2, eyeY, palette::batEye);
        canvas.set(static_cast<int>(headX) + 1, eyeY, palette::batEye);
    } else if (side) {
        canvas.set(static_cast<int>(headX) + 1, eyeY, palette::batEye);
    }
    // Left is painted exactly like right up to here and flipped last, so the eye at column 17 ends
    // up at column 14.
    return facing == Facing::left ? canvas.mirrored() : canvas;
}

}  // namespace

PixelCanvas makeBatSheet() {
    PixelCanvas sheet(128, 128);
    const Facing rows[] = {Facing::south, Facing::right, Facing::north, Facing::left};
    // The level pose comes twice so that the wings pass through the middle on the way up and on
    // the way down.
    const Wings columns[] = {Wings::level, Wings::up, Wings::level, Wings::down};
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            PixelCanvas frame = batFrame(rows[row], columns[column]);
            // The body is near black like the floor's shadows; a light edge keeps the swarm in
            // sight on every floor.
            frame.outline(palette::batGlow);
            // The edge is added before pasting, so it is cut by its own frame's border and can't
            // run into a neighbour. Row 1, column 3 lands at (96, 32).
            sheet.paste(frame, 32 * column, 32 * row);
        }
    }
    return sheet;
}

PixelCanvas makeBatPortrait() {
    // Taken straight from batFrame(), so the portrait lacks the pale edge that the sheet adds.
    return batFrame(Facing::south, Wings::up);
}

PixelCanvas makeBloodSheet() {
    PixelCanvas sheet(160, 32);
    const float cx = 16.5f;
    const float cy = 15.5f;
    const float radii[] = {2.f, 4.f, 6.f, 7.5f, 8.5f};
    for (int n = 0; n < 5; ++n) {
        PixelCanvas frame(32, 32);
        const float r = radii[n];
        // A ragged pool: the radius wobbles with the angle.
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                // Distances are measured from pixel centres. Pixel (16, 15) lies exactly on the
                // middle, where atan2(0, 0) gives 0 and the distance 0 is always within the edge.
                const float dx = x + 0.5f - cx;
                const float dy = y + 0.5f - cy;
                const float angle = std::atan2(dy, dx);
                // The angle is multiplied by whole numbers so that the outline closes without a
                // seam where atan2 jumps from pi to -pi. The wobble is at most 28 percent, so the
                // largest pool, r = 8.5, stays within 10.9 pixels of the centre.
                const float edge =
                    r * (1.f + 0.18f * std::sin(5.f * angle + 1.3f) + 0.1f * std::sin(9.f * angle));
                const float d = std::sqrt(dx * dx + dy * dy);
                if (d <= edge) {
                    frame.set(x, y, d < edge * 0.55f ? palette::bloodDark : palette::blood);
                }
            }
        }
        // Drops thrown further out as the splatter grows.
        const int drops = 3 + 3 * n;
        for (int i = 0; i < drops; ++i) {
            // The noise depends on the drop's number but not on the frame, so drop i keeps its
            // direction and moves outwards as r grows, while later frames add new drops. At r =
            // 8.5 a drop can lie almost 17.9 pixels out; whatever crosses the border is cut off.
            const float angle = 6.2831853f * cellNoise(i, 0, 77);
            const float distance = r * (1.2f + 0.9f * cellNoise(i, 1, 77));
            const float size = 0.6f + 1.2f * cellNoise(i, 2, 77) * (n + 1) / 5.f;
            frame.fillCircle(cx + std::cos(angle) * distance, cy + std::sin(angle) * distance, size,
                             palette::blood);
        }
        // A wet glint.
        if (n > 0) {
            // Two pixels side by side, up and left of the centre: r = 4 gives (14, 13) and (15,
            // 13).
            frame.set(static_cast<int>(cx - r * 0.4f), static_cast<int>(cy - r * 0.4f),
                      palette::bloodBright);
            frame.set(static_cast<int>(cx - r * 0.4f) + 1, static_cast<int>(cy - r * 0.4f),
                      palette::bloodBright);
        }
        sheet.paste(frame, 32 * n, 0);
    }
    return sheet;
}

PixelCanvas makeBirdShadow() {
    PixelCanvas canvas(16, 8);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 16; ++x) {
            // Both offsets are scaled to run from -1 to 1, which turns a plain circle test into an
            // ellipse filling the 16 x 8 picture.
            const float dx = (x + 0.5f - 8.f) / 8.f;
            const float dy = (y + 0.5f - 4.f) / 4.f;
            const float d = dx * dx + dy * dy;
            // Alpha falls with the squared distance; the test also keeps it from going negative
            // before the cast. Pixel (8, 4) has d of about 0.02 and alpha 250, while the corners
            // lie beyond 1 and stay transparent.
            if (d < 1.f) {
                canvas.set(x, y, sf::Color(0, 0, 0, static_cast<sf::Uint8>(255 * (1.f - d))));
            }
        }
    }
    return canvas;
}
