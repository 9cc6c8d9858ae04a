#include "core/SoundManager.hpp"

#include <algorithm>
#include <iostream>
#include <vector>

#include "core/TimeSource.hpp"
#include "scene/LibraryErrors.hpp"

namespace {

// Volumes on the 0 to 100 scale; other effects keep the full 100.
const std::map<std::string, float> effectVolumes = {
    {"dash", 20.f},
    {"knife", 80.f},
    {"blood", 80.f},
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

}  // namespace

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
    LibraryErrors libraryErrors;
    auto buffer = std::make_unique<sf::SoundBuffer>();
    if (!buffer->loadFromFile(path)) {
        std::cerr << "Sound could not be loaded: " << path << " (" << libraryErrors.reason() << ")"
                  << std::endl;
        // Kept empty, so that the name plays silence and a later file does not take its place.
    }
    buffers.emplace(name, std::move(buffer));
}

bool SoundManager::playMusic(const std::string& path, float volume) {
    if (!hasDevice()) {
        return false;
    }
    LibraryErrors libraryErrors;
    music = std::make_unique<sf::Music>();
    if (!music->openFromFile(path)) {
        std::cerr << "music cant be loaded: " << path << " (" << libraryErrors.reason() << ")"
                  << std::endl;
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
                voice->setVolume(effectVolume(name));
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

void SoundManager::playSound(const std::string& name) {
    if (!hasDevice()) {
        return;
    }
    auto buffer = buffers.find(name);
    if (buffer == buffers.end()) {
        std::cerr << "sound not loaded: " << name << std::endl;
        return;
    }
    if (sounds.size() >= maxVoices) {
        return;
    }
    auto voice = std::make_unique<Voice>(*buffer->second);
    voice->endsBy = TimeSource::current().now() + buffer->second->getDuration() + voiceEndMargin;
    voice->setVolume(effectVolume(name));
    voice->play();
    sounds.push_back(std::move(voice));
    if (playListener) {
        playListener(name);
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
        // Without a device every call of the probe fails; those complaints
        // are replaced by the one line below.
        LibraryErrors libraryErrors;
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
