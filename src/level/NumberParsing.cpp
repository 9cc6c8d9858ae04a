/*
 * Turns level text into numbers with three degrees of strictness: parseInt and parseFloat throw on
 * text without a number, while readInt gives 0. All three ignore what follows the number.
 */
#include "level/NumberParsing.hpp"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>

namespace {

bool isCSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

int parseInt(const std::string& text) {
    // The standard library's own messages differ between implementations.
    try {
        return std::stoi(text);
    } catch (const std::invalid_argument&) {
        throw std::invalid_argument("invalid stoi argument");
    } catch (const std::out_of_range&) {
        throw std::out_of_range("stoi argument out of range");
    }
}

int readInt(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && isCSpace(text[i])) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    const std::uint64_t limit = negative ? std::uint64_t{1} << 63 : (std::uint64_t{1} << 63) - 1;
    std::uint64_t magnitude = 0;
    for (; i < text.size() && isDigit(text[i]); ++i) {
        const auto digit = static_cast<std::uint64_t>(text[i] - '0');
        // Tests magnitude * 10 + digit against the limit without computing it, so the sum cannot
        // wrap. With a limit of 9223372036854775807, magnitude 922337203685477580 still takes a 7,
        // but an 8 saturates.
        if (magnitude > (limit - digit) / 10) {
            magnitude = limit;
            break;
        }
        magnitude = magnitude * 10 + digit;
    }
    // Two's complement negation in unsigned arithmetic, which also holds for 2^63. Of the result
    // the low 32 bits stay: 2147483649 becomes -2147483647.
    const std::uint64_t bits = negative ? ~magnitude + 1 : magnitude;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(bits));
}

float parseFloat(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && isCSpace(text[i])) {
        ++i;
    }
    const std::size_t start = i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        ++i;
    }
    std::size_t digits = 0;
    for (; i < text.size() && isDigit(text[i]); ++i) {
        ++digits;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        for (; i < text.size() && isDigit(text[i]); ++i) {
            ++digits;
        }
    }
    // Digits on either side of the point will do: ".5" and "5." pass, "." and "-" do not.
    if (digits == 0) {
        throw std::invalid_argument("invalid stof argument");
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        // The exponent counts only when a digit follows: "2e+" is read as 2.
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) {
            ++j;
        }
        if (j < text.size() && isDigit(text[j])) {
            while (j < text.size() && isDigit(text[j])) {
                ++j;
            }
            i = j;
        }
    }
    // strtof needs a terminated string, which a view does not promise. The copy holds only the
    // characters accepted above, so "0x10" gives 0.
    const std::string number(text.substr(start, i - start));
    // strtof leaves errno alone on success, so an old ERANGE would look like a failure.
    errno = 0;
    const float value = std::strtof(number.c_str(), nullptr);
    if (errno == ERANGE) {
        throw std::out_of_range("stof argument out of range");
    }
    return value;
}
