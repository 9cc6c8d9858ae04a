#pragma once

#include <SFML/System/Vector2.hpp>

class GameObject;
class Player;

// What knives and birds tell the running match and ask of it. The match
// provides it while it runs; with none provided, nothing is shown, no
// pentagram triples and no delayed removal acts.
class IMatchEvents {
public:
    static constexpr int noMatch = 0;

    virtual ~IMatchEvents();

    // Shows the player's "+points" popup centred on the position.
    virtual void showPoints(Player* /*player*/, int /*points*/, sf::Vector2f /*position*/) {}
    // True when the object is the pentagram the players can see.
    virtual bool isShownPentagram(const GameObject& /*object*/) const { return false; }
    // The running match's number, noMatch between matches.
    virtual int matchNumber() const = 0;

    // What the players feel of the match (their pads' rumble). The player
    // may be null: nobody feels it then.
    // A knife of the thrower took a bird along.
    virtual void knifeCarries(Player* /*thrower*/) {}
    // A bird the thrower delivered scored, three times after the pentagram.
    virtual void birdScored(Player* /*thrower*/, bool /*tripled*/) {}
    // A knife shoved the player.
    virtual void shoved(Player* /*player*/) {}

    // The provider of the running match, or null.
    static IMatchEvents* current();
    // The provider while it is still playing the numbered match, else null.
    // Delayed callbacks use it so they never act on a later match.
    static IMatchEvents* running(int matchNumber);
    // The number of the running match, noMatch when there is none.
    static int currentMatchNumber();

protected:
    // A provider registers itself while its match runs; its destruction
    // withdraws it too, so current() never names a gone match.
    void provide();
    void withdraw();
};
