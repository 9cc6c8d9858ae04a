#include "core/SoundManager.hpp"

#include <SFML/Audio/InputSoundFile.hpp>
#include <algorithm>
#include <cstring>
#include <fstream>
#include <iostream>
#include <vector>

#include "core/QuietStderr.hpp"
#include "core/TimeSource.hpp"
#include "scene/ContentFile.hpp"
#include "scene/LibraryErrors.hpp"

namespace {

// Volumes on the 0 to 100 scale; other effects keep the full 100.
const std::map<std::string, float> effectVolumes = {
    {"dash", 20.f}, {"knife", 80.f},   {"blood", 80.f},
    {"hit", 60.f},  {"tripled", 80.f}, {"tick", 50.f},
};

// Half a second of silence: long enough to be still playing when asked
// right after it starts, on any device.
constexpr unsigned int probeRate = 44100;
constexpr std::size_t probeSamples = probeRate / 2;

// Past a voice's length on the game clock: late enough that the device has
// finished it whenever the clock runs at real time.
const sf::Time voiceEndMargin = sf::seconds(1);

// The part of its volume the music keeps while dimmed.
constexpr float dimmedMusicShare = 0.25f;

// Samples decoded at a time while a file is checked.
constexpr std::size_t decodeChunk = 16384;

// Whether an Ogg file ends with a whole page that closes its stream. A file cut short
// inside a page, or after a page that does not end the stream, fails this; the decoder
// itself plays such a file as a shorter sound without a word.
bool oggEndsWhole(std::istream& file) {
    constexpr std::size_t headerSize = 27;
    constexpr unsigned char endOfStream = 0x04;
    file.seekg(0, std::ios::end);
    const std::streamoff size = file.tellg();
    std::streamoff at = 0;
    bool ended = false;
    while (at < size) {
        unsigned char header[headerSize];
        unsigned char lacing[255];
        file.seekg(at);
        if (!file.read(reinterpret_cast<char*>(header), headerSize) ||
            std::memcmp(header, "OggS", 4) != 0 ||
            !file.read(reinterpret_cast<char*>(lacing), header[26])) {
            return false;
        }
        at += static_cast<std::streamoff>(headerSize) + header[26];
        for (std::size_t i = 0; i < header[26]; ++i) {
            at += lacing[i];
        }
        ended = (header[5] & endOfStream) != 0;
    }
    return ended && at == size;
}

// SoundManager::soundFault, or why the library's own open failed; empty when it worked.
template <typename Open>
std::string openWhole(const std::string& path, Open open) {
    std::string fault = SoundManager::soundFault(path);
    if (fault.empty()) {
        const LibraryErrors libraryErrors;
        if (!open()) {
            fault = "could not be opened (" + libraryErrors.reason() + ")";
        }
    }
    return fault;
}

}  // namespace

std::string SoundManager::soundFault(const std::string& path) {
    const std::string fault = ContentFile::fault(path, "sound file");
    if (!fault.empty()) {
        return fault;
    }
    const LibraryErrors libraryErrors;
    sf::InputSoundFile file;
    if (!file.openFromFile(path)) {
        return "is not a sound file (or is cut short)";
    }
    std::ifstream raw(path, std::ios::binary);
    char magic[4] = {};
    if (raw.read(magic, 4) && std::memcmp(magic, "OggS", 4) == 0 && !oggEndsWhole(raw)) {
        return "is cut short";
    }
    // Decoding it all is the only way to know that the samples the header promises are there.
    std::vector<sf::Int16> chunk(decodeChunk);
    sf::Uint64 decoded = 0;
    for (sf::Uint64 read = 1; read > 0; decoded += read) {
        read = file.read(chunk.data(), chunk.size());
    }
    if (decoded < file.getSampleCount()) {
        return "is cut short (" + std::to_string(decoded) + " of its " +
               std::to_string(file.getSampleCount()) + " samples)";
    }
    return "";
}

SoundManager& SoundManager::instance() {
    static SoundManager manager;
    return manager;
}

SoundManager::~SoundManager() {
    // Voices go before the buffers they play.
    sounds.clear();
}

void SoundManager::loadSound(const std::string& path, const std::string& name) {
    if (!hasDevice() || buffers.count(name) != 0) {
        return;
    }
    auto buffer = std::make_unique<sf::SoundBuffer>();
    const std::string fault = openWhole(path, [&] { return buffer->loadFromFile(path); });
    if (!fault.empty()) {
        std::cerr << "Sound could not be loaded: " << path << " " << fault << std::endl;
        // Kept empty, so that the name plays silence and a later file does not take its place.
    }
    buffers.emplace(name, std::move(buffer));
}

bool SoundManager::playMusic(const std::string& path, float volume) {
    if (!hasDevice()) {
        return false;
    }
    music = std::make_unique<sf::Music>();
    const std::string fault = openWhole(path, [&] { return music->openFromFile(path); });
    if (!fault.empty()) {
        std::cerr << "music cant be loaded: " << path << " " << fault << std::endl;
        music.reset();
        return false;
    }
    musicVolume_ = volume;
    musicDimmed_ = false;
    applyMusicVolume();
    music->setLoop(true);
    music->play();
    return true;
}

void SoundManager::dimMusic(bool dimmed) {
    if (music == nullptr || dimmed == musicDimmed_) {
        return;
    }
    musicDimmed_ = dimmed;
    applyMusicVolume();
}

void SoundManager::setMusicVolume(float volume) {
    playerMusicVolume_ = std::clamp(volume, 0.f, 100.f);
    applyMusicVolume();
}

void SoundManager::setEffectsVolume(float volume) {
    playerEffectsVolume_ = std::clamp(volume, 0.f, 100.f);
    for (const auto& voice : sounds) {
        // A voice keeps no name: its buffer tells which effect it plays.
        for (const auto& [name, buffer] : buffers) {
            if (voice->getBuffer() == buffer.get()) {
                voice->setVolume(effectVolume(name) * voice->share);
            }
        }
    }
}

void SoundManager::applyMusicVolume() {
    if (music == nullptr) {
        return;
    }
    const float volume = musicVolume_ * playerMusicVolume_ / 100.f * musicShare;
    music->setVolume(musicDimmed_ ? volume * dimmedMusicShare : volume);
}

float SoundManager::effectVolume(const std::string& name) const {
    const auto own = effectVolumes.find(name);
    const float volume = own != effectVolumes.end() ? own->second : 100.f;
    return volume * playerEffectsVolume_ / 100.f * effectsShare;
}

std::uint64_t SoundManager::playSound(const std::string& name) {
    return playSound(name, 1.f, 1.f);
}

void SoundManager::setMusicPitch(float pitch) {
    if (music != nullptr) {
        music->setPitch(pitch);
    }
}

std::uint64_t SoundManager::playSound(const std::string& name, float pitch, float volumeShare) {
    if (!hasDevice()) {
        return 0;
    }
    auto buffer = buffers.find(name);
    if (buffer == buffers.end()) {
        std::cerr << "sound not loaded: " << name << std::endl;
        return 0;
    }
    if (sounds.size() >= maxVoices) {
        return 0;
    }
    auto voice = std::make_unique<Voice>(*buffer->second);
    voice->handle = ++lastHandle_;
    // A lower pitch plays longer.
    const float speed = std::max(pitch, 0.5f);
    voice->endsBy =
        TimeSource::current().now() + buffer->second->getDuration() / speed + voiceEndMargin;
    voice->share = std::clamp(volumeShare, 0.f, 1.f);
    voice->setPitch(speed);
    voice->setVolume(effectVolume(name) * voice->share);
    voice->play();
    const std::uint64_t handle = voice->handle;
    sounds.push_back(std::move(voice));
    if (playListener) {
        playListener(name);
    }
    return handle;
}

void SoundManager::stopSound(std::uint64_t handle) {
    for (const auto& voice : sounds) {
        if (handle != 0 && voice->handle == handle) {
            // Released in its turn, as any voice that has stopped.
            voice->stop();
            return;
        }
    }
}

void SoundManager::releaseFinishedSound() {
    if (sounds.empty()) {
        return;
    }
    const Voice& oldest = *sounds.front();
    // The device plays in real time: a clock far ahead of it would otherwise
    // keep every voice pending until the voices run out.
    const bool past = !oldest.getLoop() && TimeSource::current().now() >= oldest.endsBy;
    if (past || oldest.getStatus() == sf::SoundSource::Stopped) {
        sounds.pop_front();
    }
}

void SoundManager::reset() {
    music.reset();
    musicDimmed_ = false;
    playerMusicVolume_ = 100.f;
    playerEffectsVolume_ = 100.f;
    sounds.clear();
    buffers.clear();
}

bool SoundManager::hasDevice() {
    if (deviceChecked_) {
        return hasDevice_;
    }
    deviceChecked_ = true;
    {
        // Without a device every call of the probe fails, and the audio
        // libraries print a score of lines of their own on the way; all of
        // it is replaced by the one line below.
        const LibraryErrors libraryErrors;
        const QuietStderr quiet;
        const std::vector<sf::Int16> silence(probeSamples, 0);
        sf::SoundBuffer buffer;
        if (buffer.loadFromSamples(silence.data(), silence.size(), 1, probeRate)) {
            sf::Sound probe(buffer);
            probe.play();
            // Without a device nothing ever plays.
            hasDevice_ = probe.getStatus() == sf::SoundSource::Playing;
            probe.stop();
        }
    }
    if (!hasDevice_) {
        std::cerr << "no audio device: playing without sound" << std::endl;
    }
    return hasDevice_;
}
