/*
 * Paints each prompt picture at four times its final size from solid shapes laid one over another,
 * and shrinks it as the last step. A painter starts with the largest shape, and each later one
 * covers the middle of what is there, so the order of the calls makes the rings, frames and edges.
 * Letters come from one shared lettering and go through paintCentred. buttonPictures() ties names
 * to painters, and nothing is painted until a caller runs an entry's make.
 */
#include "ButtonPictures.hpp"

#include <algorithm>
#include <cmath>

#include "Lettering.hpp"
#include "Palette.hpp"

namespace {

// Painted this many times larger and halved down to size, so the round shapes come out smooth
// where the game shrinks them to the size of a line of text.
constexpr int fine = 4;
// Painted size: 64 * 4 = 256. Coordinates in the painters are in these larger pixels, so an offset
// of 8 is 2 pixels in the finished picture.
constexpr int side = 64 * fine;

const sf::Color rim(10, 8, 14);
// The buttons' edge is light, so they stand out on the game's dark screens.
const sf::Color edge(200, 196, 188);
// Also used to cut holes: the ring, square, triangle and window signs are solid shapes with a
// smaller one in this colour on top. That only works where the ground beneath is plain body
// colour.
const sf::Color body(52, 50, 58);
const sf::Color bodyLight(78, 76, 86);
const sf::Color print(236, 234, 228);

const sf::Color xboxGreen(104, 196, 64);
const sf::Color xboxRed(232, 64, 56);
const sf::Color xboxBlue(64, 140, 240);
const sf::Color xboxYellow(248, 204, 40);

const sf::Color psCross(132, 172, 240);
const sf::Color psCircle(240, 96, 112);
const sf::Color psSquare(232, 140, 212);
const sf::Color psTriangle(64, 212, 180);

// The mouse and the arrow keys share this face colour with the key cap.
const sf::Color capFace(236, 232, 220);
const sf::Color capSide(168, 160, 144);

// Built at the first call and kept, so the pictures with letters share one lettering.
const Lettering& bold() {
    static const Lettering lettering(Lettering::sansBold);
    return lettering;
}

// Two halvings undo fine: 256 becomes 128, then 64. Another value of fine needs another number of
// halvings here.
PixelCanvas finished(const PixelCanvas& painted) {
    return painted.halved().halved();
}

// Finds the nearest point of the box shrunk by corner on each side, and accepts what lies within
// corner of it. Width and height must be at least twice corner, or clamp gets its limits in the
// wrong order. With left and top 2, size 252 and corner 78, the point (2.5, 128.5) is 77.5 away
// and inside, while (2.5, 2.5) is about 110 away and outside.
bool insideRounded(float x, float y, float left, float top, float width, float height,
                   float corner) {
    const float cx = std::clamp(x, left + corner, left + width - corner);
    const float cy = std::clamp(y, top + corner, top + height - corner);
    const float dx = x - cx;
    const float dy = y - cy;
    return x >= left && x < left + width && y >= top && y < top + height &&
           dx * dx + dy * dy <= corner * corner;
}

void fillRounded(PixelCanvas& canvas, float left, float top, float width, float height,
                 float corner, sf::Color colour) {
    for (int y = 0; y < static_cast<int>(canvas.height()); ++y) {
        for (int x = 0; x < static_cast<int>(canvas.width()); ++x) {
            // The pixel's centre decides, so a pixel is wholly in or out; the soft edge comes
            // later, from finished().
            if (insideRounded(x + 0.5f, y + 0.5f, left, top, width, height, corner)) {
                canvas.set(x, y, colour);
            }
        }
    }
}

// The text centred on (cx, cy) by the pixels it covers, not by its line box.
void paintCentred(PixelCanvas& canvas, const std::string& text, unsigned size, float cx, float cy,
                  sf::Color colour) {
    const TextMask mask = bold().mask(text, size);
    // The box starts inside out, so the first covered pixel sets all four sides. If none is
    // covered, as with a blank text, right stays -1 and nothing is painted.
    int left = mask.width, right = -1, top = mask.height, bottom = -1;
    for (int y = 0; y < mask.height; ++y) {
        for (int x = 0; x < mask.width; ++x) {
            if (mask.at(x, y) > 0.f) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    if (right < 0) {
        return;
    }
    // The 1 is added because right and bottom are the last covered pixels, not the edge after
    // them. Covered columns 10 to 49 have their middle at 30, so for cx = 128 the mask starts at
    // 98 and the ink fills 108 to 147.
    Lettering::paint(canvas, mask, static_cast<int>(std::lround(cx - (left + right + 1) / 2.f)),
                     static_cast<int>(std::lround(cy - (top + bottom + 1) / 2.f)), colour);
}

// A round face button, dark with a lighter top and a black rim.
PixelCanvas faceButton() {
    PixelCanvas canvas(side, side);
    const float centre = side / 2.f;
    canvas.fillCircle(centre, centre, side / 2.f - 2.f, edge);
    canvas.fillCircle(centre, centre, side / 2.f - 10.f, rim);
    canvas.fillCircle(centre, centre, side / 2.f - 16.f, body);
    // The light disc sits 10 above the centre and the body disc of the same radius 4 below it, so
    // only a crescent stays light, 14 thick at the top and thinning down the sides.
    canvas.fillCircle(centre, centre - 10.f, side / 2.f - 34.f, bodyLight);
    canvas.fillCircle(centre, centre + 4.f, side / 2.f - 34.f, body);
    return canvas;
}

PixelCanvas letterButton(const std::string& letter, sf::Color colour) {
    PixelCanvas canvas = faceButton();
    paintCentred(canvas, letter, 150, side / 2.f, side / 2.f, colour);
    return finished(canvas);
}

// A bar of the given thickness from a to b, square ends.
void fillBar(PixelCanvas& canvas, sf::Vector2f a, sf::Vector2f b, float thickness,
             sf::Color colour) {
    const sf::Vector2f along = b - a;
    const float length = std::hypot(along.x, along.y);
    // A step of half the thickness at right angles to the bar; a and b must differ, or the
    // division is by zero. For a level bar 100 long and 14 thick it is (0, 7), which puts the
    // corners 7 above and 7 below the line.
    const sf::Vector2f across(-along.y / length * thickness / 2.f,
                              along.x / length * thickness / 2.f);
    canvas.fillPolygon({a + across, b + across, b - across, a - across}, colour);
}

PixelCanvas crossButton() {
    PixelCanvas canvas = faceButton();
    const float c = side / 2.f;
    // Measured along each axis, so the bars end about 82 from the centre, well inside the body
    // disc of radius 112.
    const float reach = 58.f;
    fillBar(canvas, {c - reach, c - reach}, {c + reach, c + reach}, 26.f, psCross);
    fillBar(canvas, {c - reach, c + reach}, {c + reach, c - reach}, 26.f, psCross);
    return finished(canvas);
}

PixelCanvas circleButton() {
    PixelCanvas canvas = faceButton();
    const float c = side / 2.f;
    canvas.fillCircle(c, c, 70.f, psCircle);
    // Leaves a ring 70 - 46 = 24 thick, the same as the square's sides.
    canvas.fillCircle(c, c, 46.f, body);
    return finished(canvas);
}

PixelCanvas squareButton() {
    PixelCanvas canvas = faceButton();
    const float c = side / 2.f;
    canvas.fillRect(static_cast<int>(c - 62.f), static_cast<int>(c - 62.f), 124, 124, psSquare);
    canvas.fillRect(static_cast<int>(c - 38.f), static_cast<int>(c - 38.f), 76, 76, body);
    return finished(canvas);
}

PixelCanvas triangleButton() {
    PixelCanvas canvas = faceButton();
    const float c = side / 2.f;
    const auto triangle = [c](float size) {
        // Centred on its own middle height, point up.
        const float h = size * std::sqrt(3.f) / 2.f;
        // For size 150, h is about 130: the point lies 75 above c and the base 55 below. With the
        // inner size of 84 the base band comes out 24 thick and the slanted sides about 17.
        return std::vector<sf::Vector2f>{
            {c, c - h * 0.58f}, {c + size / 2.f, c + h * 0.42f}, {c - size / 2.f, c + h * 0.42f}};
    };
    canvas.fillPolygon(triangle(150.f), psTriangle);
    canvas.fillPolygon(triangle(84.f), body);
    return finished(canvas);
}

// A trigger or shoulder: a tab, rounder at the top, with its printed name.
PixelCanvas triggerTab(const std::string& name) {
    // 352 painted pixels, 88 finished: wider than a face button, to hold a two-letter name.
    const int width = 88 * fine;
    PixelCanvas canvas(width, side);
    fillRounded(canvas, 2.f, 10.f, width - 4.f, side - 20.f, 60.f, edge);
    fillRounded(canvas, 10.f, 18.f, width - 20.f, side - 36.f, 52.f, rim);
    fillRounded(canvas, 14.f, 22.f, width - 28.f, side - 44.f, 48.f, body);
    // A height of 40 with corners of 20 makes both ends half circles; a larger corner would break
    // insideRounded's rule.
    fillRounded(canvas, 28.f, 32.f, width - 56.f, 40.f, 20.f, bodyLight);
    paintCentred(canvas, name, 124, width / 2.f, side / 2.f + 4.f, print);
    return finished(canvas);
}

// A small centre button: a dark disc with its printed sign.
PixelCanvas smallButton(const std::function<void(PixelCanvas&, float)>& sign) {
    PixelCanvas canvas(side, side);
    const float c = side / 2.f;
    canvas.fillCircle(c, c, side / 2.f - 2.f, edge);
    canvas.fillCircle(c, c, side / 2.f - 10.f, rim);
    canvas.fillCircle(c, c, side / 2.f - 16.f, body);
    // The sign goes on after the disc, so it can cut into itself with the body colour. The canvas
    // is square, so c serves as both x and y.
    sign(canvas, c);
    return finished(canvas);
}

// A PlayStation centre button: an upright pill beside the touch pad, its sign
// centred on (c, side / 2).
PixelCanvas pillButton(const std::function<void(PixelCanvas&, float)>& sign) {
    const int width = 40 * fine;
    PixelCanvas canvas(width, side);
    const float c = width / 2.f;
    // The corner is half the width in all three layers (78 for 156, 70 for 140, 64 for 128), which
    // gives fully round ends.
    fillRounded(canvas, 2.f, 2.f, width - 4.f, side - 4.f, c - 2.f, edge);
    fillRounded(canvas, 10.f, 10.f, width - 20.f, side - 20.f, c - 10.f, rim);
    fillRounded(canvas, 16.f, 16.f, width - 32.f, side - 32.f, c - 16.f, body);
    // Signs use one c for x and y, which the narrow pill cannot offer, so they are painted on a
    // square canvas first. Pasting at 80 - 128 = -48 brings their centre column to the pill's own;
    // a sign reaching more than 80 sideways would not fit.
    PixelCanvas signs(side, side);
    sign(signs, side / 2.f);
    canvas.paste(signs, static_cast<int>(c) - side / 2, 0);
    return finished(canvas);
}

// The lines are 30 apart and 14 thick, leaving gaps of 16; c is the centre both across and down.
void threeLines(PixelCanvas& canvas, float c, float halfWidth) {
    for (int line = -1; line <= 1; ++line) {
        fillBar(canvas, {c - halfWidth, c + line * 30.f}, {c + halfWidth, c + line * 30.f}, 14.f,
                print);
    }
}

PixelCanvas xboxView() {
    return smallButton([](PixelCanvas& canvas, float c) {
        // Two overlapping windows.
        const int left = static_cast<int>(c) - 56;
        const int top = static_cast<int>(c) - 48;
        canvas.fillRect(left, top, 76, 62, print);
        canvas.fillRect(left + 14, top + 14, 48, 34, body);
        // Painted last and left solid, so it hides the lower right corner of the framed window
        // behind it. The two together span 112 by 96, centred on c.
        canvas.fillRect(left + 36, top + 34, 76, 62, print);
    });
}

PixelCanvas xboxMenu() {
    return smallButton([](PixelCanvas& canvas, float c) { threeLines(canvas, c, 50.f); });
}

PixelCanvas psShare() {
    return pillButton([](PixelCanvas& canvas, float c) {
        // An arrow leaving a tray.
        fillBar(canvas, {c, c + 44.f}, {c, c - 40.f}, 20.f, print);
        // The head's base lies 10 below the shaft's upper end, so the two overlap without a gap.
        canvas.fillPolygon({{c, c - 76.f}, {c + 40.f, c - 30.f}, {c - 40.f, c - 30.f}}, print);
        fillBar(canvas, {c - 46.f, c + 70.f}, {c + 46.f, c + 70.f}, 18.f, print);
    });
}

PixelCanvas psCreate() {
    return pillButton([](PixelCanvas& canvas, float c) {
        // Three slanted strokes.
        for (int stroke = -1; stroke <= 1; ++stroke) {
            const float x = c + stroke * 32.f;
            // The upper end is 14 to the right and the lower end 14 to the left, so the strokes
            // lean like a slash.
            fillBar(canvas, {x + 14.f, c - 64.f}, {x - 14.f, c + 64.f}, 18.f, print);
        }
    });
}

PixelCanvas psOptions() {
    return pillButton([](PixelCanvas& canvas, float c) { threeLines(canvas, c, 44.f); });
}

// The minus is the plus without its upright bar, so both signs keep the same length and weight.
PixelCanvas nintendoSign(bool plus) {
    return smallButton([plus](PixelCanvas& canvas, float c) {
        fillBar(canvas, {c - 56.f, c}, {c + 56.f, c}, 26.f, print);
        if (plus) {
            fillBar(canvas, {c, c - 56.f}, {c, c + 56.f}, 26.f, print);
        }
    });
}

// A stick seen from above: a ring around a concave top, with L or R.
PixelCanvas stick(const std::string& side_) {
    // Here side_ is the letter to print, while side is the canvas size.
    PixelCanvas canvas(side, side);
    const float c = side / 2.f;
    canvas.fillCircle(c, c, side / 2.f - 2.f, edge);
    canvas.fillCircle(c, c, side / 2.f - 10.f, rim);
    canvas.fillCircle(c, c, side / 2.f - 16.f, bodyLight);
    canvas.fillCircle(c, c, side / 2.f - 34.f, body);
    paintCentred(canvas, side_, 120, c, c, print);
    return finished(canvas);
}

// Light on top, a darker lip below; every column between the two ends is the same.
PixelCanvas keyCap() {
    // Inset and corner add up to end in each layer: 2 + 78, 10 + 70 and 18 + 62 are all 80. The
    // curves therefore stay within the outer 20 finished columns, which the stretching of the
    // middle relies on.
    const float end = keyCapEnd * fine;
    PixelCanvas canvas(side, side);
    fillRounded(canvas, 2.f, 2.f, side - 4.f, side - 4.f, end - 2.f, rim);
    fillRounded(canvas, 10.f, 10.f, side - 20.f, side - 20.f, end - 10.f, capSide);
    // Starts 4 below the side colour's top but stops 28 above its bottom, which makes the lip.
    fillRounded(canvas, 18.f, 14.f, side - 36.f, side - 52.f, end - 18.f, capFace);
    return finished(canvas);
}

// A negative litButton lights the left button, a positive one the right, and 0 neither.
PixelCanvas mouse(int litButton) {
    const int width = 48 * fine;
    PixelCanvas canvas(width, side);
    const float c = width / 2.f;
    fillRounded(canvas, 20.f, 2.f, width - 40.f, side - 4.f, 74.f, rim);
    fillRounded(canvas, 32.f, 14.f, width - 64.f, side - 28.f, 62.f, capFace);
    if (litButton != 0) {
        // The pressed button's half of the top, in red.
        PixelCanvas lit(width, side);
        // The same shape as the face, on its own canvas, so the red follows the rounded shoulder.
        // Only its upper half on the pressed side is copied, and pixels outside the shape are
        // skipped by their zero alpha.
        fillRounded(lit, 32.f, 14.f, width - 64.f, side - 28.f, 62.f, xboxRed);
        const int from = litButton < 0 ? 0 : static_cast<int>(c);
        for (int y = 0; y < 106; ++y) {
            for (int x = from; x < from + width / 2; ++x) {
                if (lit.get(x, y).a != 0) {
                    canvas.set(x, y, lit.get(x, y));
                }
            }
        }
    }
    // The seams come after the red, so they cover its straight edges at the middle column and at
    // row 106.
    fillBar(canvas, {c, 14.f}, {c, 106.f}, 10.f, rim);
    fillBar(canvas, {32.f, 106.f}, {width - 32.f, 106.f}, 10.f, rim);
    return finished(canvas);
}

// Four small caps in an upturned T, each with its arrow.
PixelCanvas arrowKeys() {
    const int width = 96 * fine;
    PixelCanvas canvas(width, side);
    const float cap = 120.f;
    const auto capAt = [&canvas, cap](float left, float top, float turn) {
        fillRounded(canvas, left, top, cap, cap, 26.f, rim);
        fillRounded(canvas, left + 8.f, top + 8.f, cap - 16.f, cap - 16.f, 20.f, capFace);
        const float cx = left + cap / 2.f;
        const float cy = top + cap / 2.f;
        // With y pointing down, a positive turn is clockwise: pi / 2 takes the tip from (0, -30)
        // to (30, 0), pointing right.
        const auto turned = [cx, cy, turn](float x, float y) {
            return sf::Vector2f(cx + x * std::cos(turn) - y * std::sin(turn),
                                cy + x * std::sin(turn) + y * std::cos(turn));
        };
        canvas.fillPolygon({turned(0.f, -30.f), turned(26.f, 16.f), turned(-26.f, 16.f)}, rim);
    };
    const float pi = 3.14159265f;
    // Gives 132, so the lower caps start at 8, 132 and 256, with gaps of 4 and a margin of 8 at
    // both ends.
    const float middle = width / 2.f - cap / 2.f;
    capAt(middle, 6.f, 0.f);
    capAt(middle - cap - 4.f, side - cap - 6.f, -pi / 2.f);
    capAt(middle, side - cap - 6.f, pi);
    capAt(middle + cap + 4.f, side - cap - 6.f, pi / 2.f);
    return finished(canvas);
}

}  // namespace

// The list is built at the first call and kept, so the reference stays valid. Each name also
// becomes a file name.
const std::vector<ButtonPicture>& buttonPictures() {
    static const std::vector<ButtonPicture> list = {
        {"xbox-a", [] { return letterButton("A", xboxGreen); }},
        {"xbox-b", [] { return letterButton("B", xboxRed); }},
        {"xbox-x", [] { return letterButton("X", xboxBlue); }},
        {"xbox-y", [] { return letterButton("Y", xboxYellow); }},
        {"xbox-lt", [] { return triggerTab("LT"); }},
        {"xbox-rt", [] { return triggerTab("RT"); }},
        {"xbox-view", xboxView},
        {"xbox-menu", xboxMenu},
        {"ps-cross", crossButton},
        {"ps-circle", circleButton},
        {"ps-square", squareButton},
        {"ps-triangle", triangleButton},
        {"ps-l2", [] { return triggerTab("L2"); }},
        {"ps-r2", [] { return triggerTab("R2"); }},
        {"ps-share", psShare},
        {"ps-create", psCreate},
        {"ps-options", psOptions},
        // Nintendo prints its letters plain; where they sit tells them apart.
        {"switch-a", [] { return letterButton("A", print); }},
        {"switch-b", [] { return letterButton("B", print); }},
        {"switch-x", [] { return letterButton("X", print); }},
        {"switch-y", [] { return letterButton("Y", print); }},
        {"switch-zl", [] { return triggerTab("ZL"); }},
        {"switch-zr", [] { return triggerTab("ZR"); }},
        {"switch-minus", [] { return nintendoSign(false); }},
        {"switch-plus", [] { return nintendoSign(true); }},
        {"stick-left", [] { return stick("L"); }},
        {"stick-right", [] { return stick("R"); }},
        {"key", keyCap},
        {"mouse", [] { return mouse(0); }},
        {"mouse-left", [] { return mouse(-1); }},
        {"mouse-right", [] { return mouse(1); }},
        {"arrow-keys", arrowKeys},
    };
    return list;
}
