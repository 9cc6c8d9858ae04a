#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Tile layer data as Tiled saves it in base64: the cells' 32-bit numbers, little-endian,
// optionally compressed with zlib, gzip or zstd.

// Data that cannot be decoded; the message says what is wrong with it, the caller adds where.
class LayerDataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The bytes of base64 text; white space between the characters is skipped.
std::vector<unsigned char> decodeBase64(std::string_view text);

// The bytes compressed with the named method ("zlib", "gzip", "zstd"; empty for none), at most
// limit of them: more means the data does not fit its layer.
std::vector<unsigned char> decompress(const std::vector<unsigned char>& bytes,
                                      std::string_view method, std::size_t limit);

// Whether decompress knows the method.
bool isKnownCompression(std::string_view method);

// The cells of base64 layer data; fewer than cells when the data is short.
std::vector<int> decodeLayerCells(std::string_view text, std::string_view compression,
                                  std::size_t cells);
