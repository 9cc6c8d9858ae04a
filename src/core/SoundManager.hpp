#pragma once

#include <SFML/Audio/Music.hpp>
#include <SFML/Audio/Sound.hpp>
#include <SFML/Audio/SoundBuffer.hpp>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>

// The game's audio: the looping music, the effects loaded under short names
// and the one-shot voices still playing. Without an audio device it says so
// once and makes no sound object at all: the game plays on in silence.
class SoundManager {
public:
    static constexpr std::size_t maxVoices = 256;
    // The mix's headroom: the shares of full scale the music and the effects
    // get at volume 100, so that several effects at once over the music
    // stay below full scale.
    static constexpr float musicShare = 0.5f;
    static constexpr float effectsShare = 0.4f;

    static SoundManager& instance();

    // The first buffer stored under a name stays. A file that cannot be read
    // whole is reported in one line, naming it and why, and its name plays nothing.
    void loadSound(const std::string& path, const std::string& name);
    // Starts a new voice of the named effect and gives its handle (0 when
    // none started). Dropped when maxVoices are pending; a name never loaded
    // is reported on standard error.
    std::uint64_t playSound(const std::string& name);
    // The same at a pitch (1: as recorded) and a share of the effect's volume
    // (0 to 1: a voice is never louder than its effect).
    std::uint64_t playSound(const std::string& name, float pitch, float volumeShare);
    // Stops the voice of the handle if it still plays (a sound that a match
    // played again took back); nothing for one gone or 0.
    void stopSound(std::uint64_t handle);
    // The music's speed and pitch together, 1 as recorded.
    void setMusicPitch(float pitch);
    // Opens the music and starts it looping at the volume; music that cannot
    // be read whole is reported in one line with why, and not played. False when
    // nothing plays.
    bool playMusic(const std::string& path, float volume);
    // Lowers the music to a quarter of the volume it was started at (a
    // paused match), or brings it back.
    void dimMusic(bool dimmed);
    // The player's volumes, 0 to 100 (clamped): the music's and every
    // effect's, those playing included, change at once.
    void setMusicVolume(float volume);
    void setEffectsVolume(float volume);
    float musicVolume() const { return playerMusicVolume_; }
    float effectsVolume() const { return playerEffectsVolume_; }
    // Releases the oldest voice if it has stopped, or if it does not loop and
    // the game clock has passed its length and a second more (a tool running
    // the clock faster than real time): at most one per frame.
    void releaseFinishedSound();
    void reset();
    // Why the sound or music file cannot be played whole: ContentFile's reasons, "is not a
    // sound file (or is cut short)" or "is cut short"; empty when it can. Decodes it all.
    static std::string soundFault(const std::string& path);

    // Whether an audio device plays what is started; asked once, then kept.
    // Without one, the first call writes one line on standard error.
    bool hasDevice();

    // A one-shot voice, and when it has surely ended by the game clock.
    struct Voice : sf::Sound {
        using sf::Sound::Sound;
        sf::Time endsBy;
        // Of the effect's volume.
        float share = 1.f;
        std::uint64_t handle = 0;
    };

    // Null until music is played.
    std::unique_ptr<sf::Music> music;
    // Oldest first.
    std::list<std::unique_ptr<Voice>> sounds;
    std::map<std::string, std::unique_ptr<sf::SoundBuffer>> buffers;
    // Told the name of every effect that starts a voice (tools that report
    // what a run played); empty in the game.
    std::function<void(const std::string&)> playListener;

private:
    SoundManager() = default;
    ~SoundManager();

    // The music's volume as started, on the 0 to 100 scale.
    float musicVolume_ = 100.f;
    bool musicDimmed_ = false;
    float playerMusicVolume_ = 100.f;
    float playerEffectsVolume_ = 100.f;

    void applyMusicVolume();
    // What a voice of the named effect plays at, on the 0 to 100 scale.
    float effectVolume(const std::string& name) const;
    bool deviceChecked_ = false;
    std::uint64_t lastHandle_ = 0;
    bool hasDevice_ = false;
};
