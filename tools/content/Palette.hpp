#pragma once

#include <SFML/Graphics/Color.hpp>

// The colours every picture shares: cold stone at dusk, warm candle light, the two players.
namespace palette {

inline const sf::Color ink(18, 14, 26);  // outlines and the darkest shadows
inline const sf::Color shade(28, 24, 38);
inline const sf::Color stoneDark(40, 36, 52);
inline const sf::Color stone(58, 53, 70);
inline const sf::Color stoneLight(80, 74, 92);
inline const sf::Color stoneHigh(104, 96, 114);
inline const sf::Color dusk(70, 44, 92);

inline const sf::Color candleCore(255, 248, 214);
inline const sf::Color candleFlame(255, 196, 84);
inline const sf::Color candleEdge(236, 112, 32);
inline const sf::Color candleLight(255, 166, 70);
inline const sf::Color wax(228, 214, 178);
inline const sf::Color waxShade(176, 156, 126);

inline const sf::Color bloodDark(96, 6, 16);
inline const sf::Color blood(158, 14, 28);
inline const sf::Color bloodBright(206, 42, 52);

inline const sf::Color hexDark(112, 12, 58);
inline const sf::Color hex(204, 30, 96);
inline const sf::Color hexBright(255, 104, 168);

inline const sf::Color batBody(14, 10, 18);
inline const sf::Color batWing(32, 24, 40);
inline const sf::Color batRim(66, 50, 80);
inline const sf::Color batEye(236, 44, 44);
// Pale moonlight around every bat: at least 3 : 1 against the floors, candle-lit ones too.
inline const sf::Color batGlow(226, 220, 250);

// The score labels draw player 1 in (0, 183, 255) and player 2 in (86, 182, 45).
struct Outfit {
    sf::Color main;
    sf::Color dark;
    sf::Color light;
};
inline const Outfit blueOutfit{{0, 183, 255}, {0, 98, 168}, {150, 228, 255}};
inline const Outfit greenOutfit{{86, 182, 45}, {42, 108, 26}, {168, 228, 116}};
// Player 2 with colour-blind-safe colours: orange stays apart from blue for
// every kind of colour blindness, and in brightness too.
inline const Outfit orangeOutfit{{255, 140, 0}, {150, 70, 0}, {255, 206, 140}};

// Pictures may use this colour for see-through pixels; nothing meant to be seen may use it.
inline const sf::Color key(255, 128, 255);

}  // namespace palette
