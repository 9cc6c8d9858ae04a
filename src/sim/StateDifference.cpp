/*
 * Reduces a match state to one 64-bit number and names the first value on which two states
 * disagree. Two visitors do the work, each handed to visitState: Hasher folds values into a
 * running hash and ignores their names, while Recorder keeps path, raw bytes and readable text.
 * Because both take the same values in the same order, two states with different checksums also
 * give a non-empty first difference.
 */
#include "sim/StateDifference.hpp"

#include <cstring>
#include <sstream>
#include <vector>

#include "sim/StateFields.hpp"

namespace sim {

namespace {

// FNV-1a over each value's bytes: floats by their bits, so -0 and 0 differ.
class Hasher {
public:
    template <class T>
    void field(const char*, const T& value) {
        add(value);
    }
    // Names and nesting stay out of the hash; a value is told apart by its place in the walk, so
    // reordering fields changes the checksum.
    void enter(const char*, int) {}
    void leave() {}

    std::uint64_t value() const { return hash_; }

private:
    void bytes(const void* data, std::size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            hash_ = (hash_ ^ p[i]) * 1099511628211ULL;
        }
    }
    template <class T>
    void add(const T& value) {
        // Rejects structs, whose padding bytes could differ between equal values; a compound type
        // needs its own overload that adds its members one by one.
        static_assert(std::is_arithmetic_v<T>);
        bytes(&value, sizeof value);
    }
    void add(bool value) { add(static_cast<std::uint8_t>(value ? 1 : 0)); }
    void add(const sf::Vector2f& value) {
        add(value.x);
        add(value.y);
    }
    void add(const Pcg32& value) {
        add(value.state());
        add(value.increment());
    }
    void add(const EntityId& value) {
        add(value.index);
        add(value.generation);
    }

    std::uint64_t hash_ = 14695981039346656037ULL;
};

// Every field as its path, its bits and how a person reads it.
class Recorder {
public:
    struct Entry {
        std::string path;
        // Compared instead of the text, since a stream prints floats to six significant digits by
        // default: 1 and 1.0000001 both read as 1.
        std::vector<unsigned char> bits;
        std::string text;
    };

    template <class T>
    void field(const char* name, const T& value) {
        Entry entry;
        entry.path = path() + name;
        std::ostringstream text;
        write(text, value, entry.bits);
        entry.text = text.str();
        entries.push_back(std::move(entry));
    }
    void enter(const char* name, int index) {
        // A negative index marks a single part: entering birds with 3 and then body with -1 puts
        // birds[3].body. before the field's name.
        parts_.push_back(index < 0 ? std::string(name)
                                   : std::string(name) + "[" + std::to_string(index) + "]");
    }
    void leave() { parts_.pop_back(); }

    std::vector<Entry> entries;

private:
    std::string path() const {
        std::string joined;
        for (const std::string& part : parts_) {
            joined += part + ".";
        }
        return joined;
    }
    template <class T>
    static void keep(const T& value, std::vector<unsigned char>& bits) {
        const auto* p = reinterpret_cast<const unsigned char*>(&value);
        bits.insert(bits.end(), p, p + sizeof value);
    }
    template <class T>
    static void write(std::ostream& out, const T& value, std::vector<unsigned char>& bits) {
        keep(value, bits);
        // One-byte integers would be printed as characters, so they go out as numbers.
        if constexpr (sizeof(T) == 1) {
            out << static_cast<int>(value);
        } else {
            out << value;
        }
    }
    static void write(std::ostream& out, const sf::Vector2f& value,
                      std::vector<unsigned char>& bits) {
        keep(value.x, bits);
        keep(value.y, bits);
        out << "(" << value.x << ", " << value.y << ")";
    }
    static void write(std::ostream& out, const Pcg32& value, std::vector<unsigned char>& bits) {
        keep(value.state(), bits);
        keep(value.increment(), bits);
        out << value.state() << "/" << value.increment();
    }
    static void write(std::ostream& out, const EntityId& value, std::vector<unsigned char>& bits) {
        keep(value.index, bits);
        keep(value.generation, bits);
        out << value.index << "#" << value.generation;
    }

    std::vector<std::string> parts_;
};

}  // namespace

std::uint64_t stateChecksum(const MatchState& state) {
    Hasher hasher;
    visitState(state, hasher);
    return hasher.value();
}

std::string firstDifference(const MatchState& a, const MatchState& b) {
    Recorder first;
    Recorder second;
    visitState(a, first);
    visitState(b, second);
    // Entries are paired by index, which relies on both walks giving the same fields in the same
    // order; visitState branches on no value of the state.
    for (std::size_t i = 0; i < first.entries.size(); ++i) {
        const Recorder::Entry& x = first.entries[i];
        const Recorder::Entry& y = second.entries[i];
        if (x.bits != y.bits) {
            return x.path + " = " + x.text + " / " + y.text;
        }
    }
    return "";
}

}  // namespace sim
