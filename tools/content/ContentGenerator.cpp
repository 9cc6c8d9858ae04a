/*
 * Turns two tables, one of pictures and one of sounds, into files below an asset folder. Each row
 * pairs a relative path with a function that makes the content, so contentFiles() can list the
 * paths without painting or synthesising anything. generateContent() walks the same rows, makes
 * one item at a time and writes it before going on to the next. A failure throws at once and
 * leaves the files written so far in place.
 */
#include "ContentGenerator.hpp"

#include <SFML/Audio/OutputSoundFile.hpp>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>

#include "ButtonPictures.hpp"
#include "CharacterSprites.hpp"
#include "CreatureSprites.hpp"
#include "Icon.hpp"
#include "Palette.hpp"
#include "PropSprites.hpp"
#include "Screens.hpp"
#include "Sounds.hpp"
#include "Tileset.hpp"

namespace {

// The path is an owned string because the icon and button paths are put together at run time;
// Sound below gets by with literals.
struct Picture {
    std::string file;
    std::function<PixelCanvas()> make;
};

// Built on the first call and kept for the life of the program, so the reference stays valid. A
// new row here reaches both the file list and the generator.
const std::vector<Picture>& pictures() {
    static const std::vector<Picture> list = [] {
        std::vector<Picture> all = {
            {"Textures/blue.png", [] { return makePlayerSheet(palette::blueOutfit); }},
            {"Textures/green.png", [] { return makePlayerSheet(palette::greenOutfit); }},
            {"Textures/aimblue1.png", [] { return makeAimPointer(palette::blueOutfit); }},
            {"Textures/aimgreen1.png", [] { return makeAimPointer(palette::greenOutfit); }},
            {"Textures/orange.png", [] { return makePlayerSheet(palette::orangeOutfit); }},
            {"Textures/aimorange1.png", [] { return makeAimPointer(palette::orangeOutfit); }},
            {"Textures/bat.png", makeBatSheet},
            {"Textures/blood-splatter.png", makeBloodSheet},
            {"Textures/shadowbird.png", makeBirdShadow},
            {"Textures/sword.png", makeKnife},
            {"Textures/pentagram-small.png", makePentagramSheet},
            {"Textures/candle.png", makeCandleSheet},
            {"Textures/crypt-tiles.png", makeCryptTiles},
            {"start.png", makeStartScreen},
            {"credits.png", makeCreditsScreen},
            {"info.png", makeInfoScreen},
            {"backdrop.png", makeBackdrop},
            {"titlenice.png", makeTitle},
        };
        // The desktop's icons; the package puts them in the icon theme, not with the content.
        for (const unsigned size : iconSizes) {
            // The size is captured by value because the maker runs long after this loop has ended.
            // Size 16 gives "Icons/vesperkin-16.png".
            all.push_back({"Icons/vesperkin-" + std::to_string(size) + ".png",
                           [size] { return makeIcon(size); }});
        }
        for (const ButtonPicture& button : buttonPictures()) {
            all.push_back({"Buttons/" + button.name + ".png", button.make});
        }
        return all;
    }();
    return list;
}

struct Sound {
    const char* file;
    std::function<Samples()> make;
};

const std::vector<Sound>& sounds() {
    static const std::vector<Sound> list = {
        {"Sound/drawKnife1.ogg", makeKnifeWhoosh},
        {"Sound/dash1.flac", makeDashRush},
        {"Sound/blood.wav", makeBloodSplat},
        {"Sound/hit.wav", makeKnifeHit},
        {"Sound/tripled.wav", makeTripledChime},
        {"Sound/tick.wav", makeClockTick},
        {"Sound/dark.wav", makeCryptMusic},
    };
    return list;
}

// The key colour is read as see-through by the game; a visible pixel of that exact colour
// would vanish, so it is nudged by one step.
void avoidKeyColour(sf::Image& image) {
    for (unsigned y = 0; y < image.getSize().y; ++y) {
        for (unsigned x = 0; x < image.getSize().x; ++x) {
            sf::Color c = image.getPixel(x, y);
            // Alpha is left out of the comparison and kept by the change: (255, 128, 255) at any
            // alpha becomes (255, 128, 254) at the same alpha.
            if (c.r == palette::key.r && c.g == palette::key.g && c.b == palette::key.b) {
                c.b = 254;
                image.setPixel(x, y, c);
            }
        }
    }
}

}  // namespace

std::vector<std::string> contentFiles() {
    std::vector<std::string> files;
    for (const auto& picture : pictures()) {
        files.emplace_back(picture.file);
    }
    for (const auto& sound : sounds()) {
        files.emplace_back(sound.file);
    }
    return files;
}

void generateContent(const std::string& assetFolder) {
    const std::filesystem::path root(assetFolder);
    // Neither writer creates folders, so a table path in a new folder needs its own line here.
    // Folders that already exist are no error.
    std::filesystem::create_directories(root / "Textures");
    std::filesystem::create_directories(root / "Sound");
    std::filesystem::create_directories(root / "Icons");
    std::filesystem::create_directories(root / "Buttons");
    for (const auto& picture : pictures()) {
        // The image is copied because image() refers into a temporary canvas that is gone after
        // this statement, and the key colour step needs one it can change.
        sf::Image image = picture.make().image();
        avoidKeyColour(image);
        const std::string path = (root / picture.file).string();
        if (!image.saveToFile(path)) {
            throw std::runtime_error("could not write " + path);
        }
    }
    for (const auto& sound : sounds()) {
        const Samples samples = sound.make();
        const std::string path = (root / sound.file).string();
        // The same writers as sf::SoundBuffer::saveToFile, without the audio device that a
        // sound buffer needs. The Ogg writer numbers its stream with std::rand(); a fixed seed
        // keeps the bytes the same.
        std::srand(1);
        sf::OutputSoundFile file;
        // SFML picks the encoder from the file's extension, so the name in the table decides
        // between Ogg, FLAC and WAV. The 1 is the channel count: each maker must deliver mono
        // samples.
        if (!file.openFromFile(path, samples.rate, 1)) {
            throw std::runtime_error("could not write " + path);
        }
        file.write(samples.data.data(), samples.data.size());
    }
}
