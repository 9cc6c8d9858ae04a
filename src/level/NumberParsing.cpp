#include "level/NumberParsing.hpp"

#include <stdexcept>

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
