// map_preview: draws a level's tile layers into a PNG, as the game shows them, at the map's
// own size, so a level designer can check a level without playing it.
//
//   map_preview <map.tmx> <picture.png> [tileset image folder]
//
// Tileset images are read from beside the map unless a folder is given.
#include <exception>
#include <iostream>

#include "MapPreview.hpp"

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::cerr << "usage: map_preview <map.tmx> <picture.png> [tileset image folder]\n";
        return 2;
    }
    try {
        const sf::Image picture = renderMapPreview(argv[1], argc == 4 ? argv[3] : "");
        if (!picture.saveToFile(argv[2])) {
            std::cerr << "map_preview: cannot write " << argv[2] << "\n";
            return 1;
        }
        std::cout << "map_preview: " << argv[2] << " (" << picture.getSize().x << " x "
                  << picture.getSize().y << ")\n";
    } catch (const std::exception& error) {
        std::cerr << "map_preview: " << argv[1] << ": " << error.what() << "\n";
        return 1;
    }
    return 0;
}
