#pragma once

class StateDigest;

// A component whose state decides the match adds it to the world checksum,
// field by field, in a fixed order.
class Checksummed {
public:
    virtual ~Checksummed() = default;
    virtual void addState(StateDigest& digest) const = 0;
};
