#pragma once

#include <SFML/Graphics/Color.hpp>

// Tiled's own renderer paints with Qt's raster painter into an 8-bit picture that keeps
// colours divided by alpha. Qt paints a tile one row (span) at a time and, for such a
// picture, in 16 bits a channel: it reads the span's pixels and multiplies them by their
// alpha, mixes the tile's pixels in over them, divides the sums by alpha again and writes
// them back in 8 bits. Its vector code does the reading 8 pixels at a time and the writing 4
// at a time, each group rounding its own way, and divides by alpha through the processor's
// approximate reciprocal: these functions take the same steps, to the byte, so that a
// picture made with them equals Tiled's on the machine that makes it.

// Colours multiplied by alpha in 8 bits, rounded to nearest, as Qt keeps a tileset picture.
sf::Color qtPremultiplied(sf::Color straight);

// A premultiplied tile pixel tinted as Tiled tints a layer's tiles (any tint but opaque
// white): the picture multiplied by the tint's colour, cut back to the pixel's own alpha, and
// the whole multiplied by the tint's alpha.
sf::Color qtTinted(sf::Color premultipliedPixel, sf::Color tint);

// Paints count premultiplied pixels over count pixels of a picture row (straight alpha) as
// Qt paints one span "source over" at the given coverage, 0 to 255
// (MapLoader::opacityCoverage of the layer's opacity).
void qtPaintSpan(sf::Color* row, const sf::Color* pixels, int count, int coverage);
