#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "core/FramePacer.hpp"
#include "core/KeyboardLayout.hpp"

// What a player chooses and the game keeps between runs, with the values
// each may take. The defaults are the game's own behaviour.
struct Settings {
    // 0 to 100 in steps of volumeStep.
    int musicVolume = 80;
    int effectsVolume = 100;
    bool fullScreen = true;
    // FramePacer::displayLimit, FramePacer::unlimited or one of frameLimits.
    int frameLimit = FramePacer::displayLimit;
    int matchSeconds = 120;
    // What the menu's "Opponent" seats first.
    std::string computerLevel = "easy";
    // Per keyboard player: withMouse's, then arrowKeys'.
    std::array<KeyBindings, KeyboardLayout::keyboardPlayers> keys = {
        KeyboardLayout::defaultBindings(0), KeyboardLayout::defaultBindings(1)};
    // Pads: the right trigger dashes and the left one throws.
    bool swapThrowAndDash = false;
    // Pad rumble, 0 (off) to 100 in steps of volumeStep.
    int rumbleStrength = 100;
    // Blue and orange for the players, told apart by brightness as well as hue.
    bool colourBlindColours = false;
    // The scene shakes on a big delivery.
    bool screenShake = true;
    // Fewer and dimmer sparks and no flash of the screen, for players
    // troubled by flashing.
    bool reducedFlashes = false;
    // What the other player of an online match sees for this one.
    std::string name = "player";
    // The lobby that gives room codes for online play, "host:port"; empty:
    // none (the game has no lobby of its own), and online play goes by address.
    std::string lobby;
    // The first match's tip on how scoring works has been shown.
    bool scoringTipSeen = false;
    // Frames between a press and its play in an online match this game
    // hosts (the other player's game plays with the host's): one of inputDelays.
    int onlineInputDelay = 2;

    static constexpr int volumeStep = 10;
    static constexpr std::size_t maxNameLength = 16;
    // Printable ASCII, space included.
    static bool nameCharacter(char typed);
    // 1 to maxNameLength name characters, not only spaces.
    static bool isName(const std::string& name);
    static constexpr std::size_t maxLobbyLength = 260;
    // Empty, or up to maxLobbyLength letters, digits, '.', '-' and ':'
    // (what a host name or IPv4 address and a port are written with).
    static bool isLobby(const std::string& lobby);
    // The choices besides the display's rate and unlimited.
    static const std::vector<int>& frameLimits();
    static const std::vector<int>& matchLengths();
    static const std::vector<std::string>& computerLevels();
    // 0 to 4 frames.
    static const std::vector<int>& inputDelays();

    bool operator==(const Settings& other) const;
    bool operator!=(const Settings& other) const { return !(*this == other); }
};
