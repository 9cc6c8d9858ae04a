/*
 * Implements the drawing steps on top of sf::Image. The shapes work out which pixels they cover
 * and hand each to blend, which reads through get and writes through set; those two hold the
 * border checks, so the shapes need none. set replaces a pixel, alpha included, while blend mixes
 * with what is there, so the order of drawing matters. mirrored, scaled and halved leave the
 * canvas as it is and return a new one.
 */
#include "PixelCanvas.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

// Hashes in unsigned arithmetic, where overflow wraps by definition, so negative cells work too.
// Only 24 bits are kept because a float holds them exactly; a full 32-bit value could round up and
// give 1.
float cellNoise(int x, int y, unsigned seed) {
    unsigned h = static_cast<unsigned>(x) * 374761393u + static_cast<unsigned>(y) * 668265263u +
                 seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return static_cast<float>(h & 0xFFFFFFu) / 16777216.f;
}

sf::Color mix(sf::Color a, sf::Color b, float t) {
    t = std::clamp(t, 0.f, 1.f);
    // The difference is computed as int, so it may be negative: from 70 to 28 at t = 0.5 gives 70
    // - 21 = 49.
    auto channel = [t](sf::Uint8 from, sf::Uint8 to) {
        return static_cast<sf::Uint8>(std::lround(from + (to - from) * t));
    };
    return {channel(a.r, b.r), channel(a.g, b.g), channel(a.b, b.b), channel(a.a, b.a)};
}

PixelCanvas::PixelCanvas(unsigned width, unsigned height, sf::Color fill) {
    image_.create(width, height, fill);
}

sf::Color PixelCanvas::get(int x, int y) const {
    if (x < 0 || y < 0 || x >= static_cast<int>(width()) || y >= static_cast<int>(height())) {
        return sf::Color::Transparent;
    }
    return image_.getPixel(static_cast<unsigned>(x), static_cast<unsigned>(y));
}

void PixelCanvas::set(int x, int y, sf::Color colour) {
    // sf::Image does not check coordinates itself, so this test is what lets shapes run over the
    // border.
    if (x < 0 || y < 0 || x >= static_cast<int>(width()) || y >= static_cast<int>(height())) {
        return;
    }
    image_.setPixel(static_cast<unsigned>(x), static_cast<unsigned>(y), colour);
}

void PixelCanvas::blend(int x, int y, sf::Color colour, float coverage) {
    const float a = std::clamp(colour.a / 255.f * coverage, 0.f, 1.f);
    // A see-through colour changes nothing here, so blend cannot erase; that takes set with a
    // transparent colour.
    if (a <= 0.f) {
        return;
    }
    const sf::Color under = get(x, y);
    const float ua = under.a / 255.f;
    const float outA = a + ua * (1.f - a);
    if (outA <= 0.f) {
        return;
    }
    // Dividing by outA keeps the colour free of what an invisible pixel holds. White at half
    // coverage over a transparent pixel stays 255 in each channel, with alpha 128, instead of
    // turning grey.
    auto channel = [&](sf::Uint8 top, sf::Uint8 bottom) {
        const float value = (top * a + bottom * ua * (1.f - a)) / outA;
        return static_cast<sf::Uint8>(std::clamp(std::lround(value), 0L, 255L));
    };
    set(x, y,
        {channel(colour.r, under.r), channel(colour.g, under.g), channel(colour.b, under.b),
         static_cast<sf::Uint8>(std::lround(outA * 255.f))});
}

void PixelCanvas::fillRect(int x, int y, int w, int h, sf::Color colour) {
    for (int j = y; j < y + h; ++j) {
        for (int i = x; i < x + w; ++i) {
            blend(i, j, colour);
        }
    }
}

void PixelCanvas::fillCircle(float cx, float cy, float radius, sf::Color colour) {
    const int x0 = static_cast<int>(std::floor(cx - radius));
    const int x1 = static_cast<int>(std::ceil(cx + radius));
    const int y0 = static_cast<int>(std::floor(cy - radius));
    const int y1 = static_cast<int>(std::ceil(cy + radius));
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const float dx = x + 0.5f - cx;
            const float dy = y + 0.5f - cy;
            if (dx * dx + dy * dy <= radius * radius) {
                blend(x, y, colour);
            }
        }
    }
}

void PixelCanvas::fillPolygon(const std::vector<sf::Vector2f>& points, sf::Color colour) {
    if (points.size() < 3) {
        return;
    }
    float top = points[0].y;
    float bottom = points[0].y;
    for (const auto& p : points) {
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    for (int y = static_cast<int>(std::floor(top)); y <= static_cast<int>(std::ceil(bottom)); ++y) {
        const float sy = y + 0.5f;
        std::vector<float> crossings;
        for (std::size_t i = 0; i < points.size(); ++i) {
            const sf::Vector2f a = points[i];
            const sf::Vector2f b = points[(i + 1) % points.size()];
            // Each edge owns its upper end but not its lower one, so a corner exactly on the
            // sample line is not counted twice where the outline passes through it. Horizontal
            // edges never match, which keeps b.y - a.y from being zero below.
            if ((a.y <= sy && b.y > sy) || (b.y <= sy && a.y > sy)) {
                crossings.push_back(a.x + (sy - a.y) / (b.y - a.y) * (b.x - a.x));
            }
        }
        std::sort(crossings.begin(), crossings.end());
        for (std::size_t i = 0; i + 1 < crossings.size(); i += 2) {
            // Fills between pairs of crossings, left border included and right one not. Crossings
            // at 2.2 and 5.5 fill pixels 2 to 4, as the centre of pixel 5 lies on the right
            // border. Two shapes sharing an edge therefore do not both paint a pixel on it.
            for (int x = static_cast<int>(std::ceil(crossings[i] - 0.5f));
                 x + 0.5f < crossings[i + 1]; ++x) {
                blend(x, y, colour);
            }
        }
    }
}

// Bresenham's method for all directions, with dy held negative. Both ends are painted, and equal
// ends give one pixel. From (0, 0) to (3, 1) error starts at 2 and the line visits (0, 0), (1, 0),
// (2, 1) and (3, 1).
void PixelCanvas::line(int x0, int y0, int x1, int y1, sf::Color colour) {
    const int dx = std::abs(x1 - x0);
    const int dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1;
    const int sy = y0 < y1 ? 1 : -1;
    int error = dx + dy;
    while (true) {
        blend(x0, y0, colour);
        if (x0 == x1 && y0 == y1) {
            return;
        }
        // Both tests need the error from before the step, so it is saved here; when both pass, the
        // step is diagonal.
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x0 += sx;
        }
        if (twice <= dx) {
            error += dx;
            y0 += sy;
        }
    }
}

void PixelCanvas::glow(float cx, float cy, float radius, sf::Color colour, float strength) {
    const int x0 = static_cast<int>(std::floor(cx - radius));
    const int x1 = static_cast<int>(std::ceil(cx + radius));
    const int y0 = static_cast<int>(std::floor(cy - radius));
    const int y1 = static_cast<int>(std::ceil(cy + radius));
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const float dx = x + 0.5f - cx;
            const float dy = y + 0.5f - cy;
            const float d = std::sqrt(dx * dx + dy * dy) / radius;
            if (d < 1.f) {
                // The square makes the light drop quickly: halfway out, a strength of 0.9 is down
                // to 0.9 * 0.25 = 0.225.
                blend(x, y, colour, strength * (1.f - d) * (1.f - d));
            }
        }
    }
}

void PixelCanvas::outline(sf::Color colour) {
    // Neighbours are read from a copy. Read from the canvas itself, a pixel just coloured would
    // count as opaque and the outline would run on across the row.
    const PixelCanvas before = *this;
    for (int y = 0; y < static_cast<int>(height()); ++y) {
        for (int x = 0; x < static_cast<int>(width()); ++x) {
            if (before.get(x, y).a != 0) {
                continue;
            }
            // Faint pixels, alpha 1 to 127, neither get an outline nor are painted over.
            if (before.get(x - 1, y).a > 127 || before.get(x + 1, y).a > 127 ||
                before.get(x, y - 1).a > 127 || before.get(x, y + 1).a > 127) {
                set(x, y, colour);
            }
        }
    }
}

// Writes with set, so a found colour replaces the pixel even when it is translucent. Mirroring
// goes by each row's own length, so rows of unequal length would not flip around a common axis.
void PixelCanvas::stamp(const std::vector<std::string>& rows,
                        const std::map<char, sf::Color>& palette, int left, int top,
                        bool mirrored) {
    for (std::size_t j = 0; j < rows.size(); ++j) {
        const std::string& row = rows[j];
        for (std::size_t i = 0; i < row.size(); ++i) {
            const auto found = palette.find(row[i]);
            if (found == palette.end()) {
                continue;
            }
            const int column =
                mirrored ? static_cast<int>(row.size() - 1 - i) : static_cast<int>(i);
            set(left + column, top + static_cast<int>(j), found->second);
        }
    }
}

void PixelCanvas::paste(const PixelCanvas& other, int left, int top) {
    for (int y = 0; y < static_cast<int>(other.height()); ++y) {
        for (int x = 0; x < static_cast<int>(other.width()); ++x) {
            // Transparent pixels of the other picture leave this one as it was, and on an empty
            // canvas the result is a plain copy.
            blend(left + x, top + y, other.get(x, y));
        }
    }
}

PixelCanvas PixelCanvas::mirrored() const {
    PixelCanvas result(width(), height());
    for (int y = 0; y < static_cast<int>(height()); ++y) {
        for (int x = 0; x < static_cast<int>(width()); ++x) {
            result.set(static_cast<int>(width()) - 1 - x, y, get(x, y));
        }
    }
    return result;
}

PixelCanvas PixelCanvas::scaled(unsigned factor) const {
    PixelCanvas result(width() * factor, height() * factor);
    for (unsigned y = 0; y < result.height(); ++y) {
        for (unsigned x = 0; x < result.width(); ++x) {
            result.set(static_cast<int>(x), static_cast<int>(y),
                       get(static_cast<int>(x / factor), static_cast<int>(y / factor)));
        }
    }
    return result;
}

PixelCanvas PixelCanvas::halved() const {
    // With an odd width or height the last column or row is dropped.
    PixelCanvas result(width() / 2, height() / 2);
    for (int y = 0; y < static_cast<int>(result.height()); ++y) {
        for (int x = 0; x < static_cast<int>(result.width()); ++x) {
            float r = 0.f, g = 0.f, b = 0.f, a = 0.f;
            for (int dy = 0; dy < 2; ++dy) {
                for (int dx = 0; dx < 2; ++dx) {
                    const sf::Color c = get(2 * x + dx, 2 * y + dy);
                    // One opaque red pixel among three transparent ones averages to full red with
                    // alpha 64, where a plain mean would darken it.
                    r += c.r * c.a;
                    g += c.g * c.a;
                    b += c.b * c.a;
                    a += c.a;
                }
            }
            // Four transparent pixels have no weight to divide by; the result pixel simply stays
            // transparent.
            if (a > 0.f) {
                result.set(x, y,
                           sf::Color(static_cast<sf::Uint8>(std::lround(r / a)),
                                     static_cast<sf::Uint8>(std::lround(g / a)),
                                     static_cast<sf::Uint8>(std::lround(b / a)),
                                     static_cast<sf::Uint8>(std::lround(a / 4.f))));
            }
        }
    }
    return result;
}
