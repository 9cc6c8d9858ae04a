#pragma once

// The running match as what outlives a frame needs to know of it: whether a
// match is still the one it started in (a delayed rumble, the replay
// recorder). The match screen provides it while its match runs.
class IMatchEvents {
public:
    static constexpr int noMatch = 0;

    virtual ~IMatchEvents();

    // The running match's number, noMatch between matches.
    virtual int matchNumber() const = 0;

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
