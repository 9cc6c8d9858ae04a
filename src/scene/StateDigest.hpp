#pragma once

#include <SFML/System/Vector2.hpp>
#include <cstdint>
#include <cstring>
#include <string>

// A 64-bit FNV-1a hash of values added one by one, each as its bytes in
// little-endian order, so the same values give the same digest on every
// machine. Floats go in as their bit patterns: a world that differs in the
// last bit differs here.
class StateDigest {
public:
    void add(std::uint64_t value) { addBytes(value, 8); }
    void add(std::int64_t value) { add(static_cast<std::uint64_t>(value)); }
    void add(int value) { addBytes(static_cast<std::uint32_t>(value), 4); }
    void add(bool value) { addBytes(value ? 1u : 0u, 1); }
    void add(float value) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        addBytes(bits, 4);
    }
    void add(sf::Vector2f value) {
        add(value.x);
        add(value.y);
    }
    void add(const std::string& text) {
        add(static_cast<std::uint64_t>(text.size()));
        for (char c : text) {
            addBytes(static_cast<unsigned char>(c), 1);
        }
    }

    void addByte(std::uint8_t byte) { addBytes(byte, 1); }

    std::uint64_t value() const { return hash_; }

private:
    void addBytes(std::uint64_t value, int count) {
        for (int i = 0; i < count; ++i) {
            hash_ ^= (value >> (8 * i)) & 0xffu;
            hash_ *= 0x100000001b3ull;
        }
    }

    std::uint64_t hash_ = 0xcbf29ce484222325ull;
};
