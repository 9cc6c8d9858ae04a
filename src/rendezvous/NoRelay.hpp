#pragma once

#include "rendezvous/RelayPath.hpp"

// What a game without a relay has: it fails at once, saying what to try.
class NoRelay : public RelayPath {
public:
    static const char* const message;

    void begin(const Request& request, double now) override;
    Progress progress(double now) override;
};
