#include <exception>
#include <iostream>

#include "ContentGenerator.hpp"

// make_content <asset folder>: writes the game's pictures and sounds into the folder.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_content <asset folder>\n";
        return 2;
    }
    try {
        generateContent(argv[1]);
    } catch (const std::exception& error) {
        std::cerr << "make_content: " << error.what() << '\n';
        return 1;
    }
    for (const auto& file : contentFiles()) {
        std::cout << file << '\n';
    }
    return 0;
}
