/*
 * Keeps one program-wide pointer to the match that registered itself through provide, so that
 * callers can reach it without owning it; null means that no match is providing.
 */
#include "actors/IMatchEvents.hpp"

namespace {

IMatchEvents*& provider() {
    static IMatchEvents* current = nullptr;
    return current;
}

}  // namespace

IMatchEvents::~IMatchEvents() {
    withdraw();
}

IMatchEvents* IMatchEvents::current() {
    return provider();
}

IMatchEvents* IMatchEvents::running(int matchNumber) {
    IMatchEvents* match = current();
    if (match == nullptr || matchNumber == noMatch || match->matchNumber() != matchNumber) {
        return nullptr;
    }
    return match;
}

int IMatchEvents::currentMatchNumber() {
    const IMatchEvents* match = current();
    return match != nullptr ? match->matchNumber() : noMatch;
}

void IMatchEvents::provide() {
    provider() = this;
}

void IMatchEvents::withdraw() {
    // A provider already replaced by another leaves the newer registration alone.
    if (provider() == this) {
        provider() = nullptr;
    }
}
