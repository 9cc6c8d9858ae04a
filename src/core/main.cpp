#include <iostream>

#include "core/Application.hpp"
#include "core/GuardedRun.hpp"

int main() {
    return GuardedRun::run(
        [] {
            Application application;
            application.run();
        },
        std::cerr);
}
