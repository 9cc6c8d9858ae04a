/*
 * Cuts text to limit, then masks unprintable bytes, whether char is signed or not.
 */
#include "core/PrintableText.hpp"

#include <algorithm>

std::string PrintableText::of(const std::string& text, std::size_t limit) {
    std::string clean = text.substr(0, limit);
    std::replace_if(
        clean.begin(), clean.end(), [](char c) { return c < 0x20 || c > 0x7e; }, '?');
    return clean;
}
