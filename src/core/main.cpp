#include <exception>
#include <iostream>

#include "core/Application.hpp"

int main() {
    // A broken level or an unsupported gamepad ends the run here, in order:
    // the message on standard error and a failing exit code, never an abort.
    try {
        Application application;
        application.run();
    } catch (const std::exception& error) {
        std::cerr << "Vesperkin stopped: " << error.what() << std::endl;
        return 1;
    } catch (...) {
        std::cerr << "Vesperkin stopped: unknown error" << std::endl;
        return 1;
    }
    return 0;
}
