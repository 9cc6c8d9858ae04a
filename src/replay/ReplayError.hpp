#pragma once

#include <stdexcept>

// A replay that cannot be read, written or played, with what is wrong and where.
class ReplayError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
