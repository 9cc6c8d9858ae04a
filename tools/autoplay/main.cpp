// Plays the game from the intro to the winner screen with bots on both pads:
// the end-to-end test, screenshots, sound recordings, soak runs and the
// match benchmark all run through here.
#include <exception>
#include <iomanip>
#include <iostream>

#include "Autoplay.hpp"
#include "Options.hpp"
#include "WaveCheck.hpp"
#include "core/GuardedRun.hpp"
#include "scene/GameObjectManager.hpp"

int main(int argc, char** argv) {
    Options options;
    try {
        options = parseOptions(argc, argv);
    } catch (const std::exception& error) {
        std::cerr << "vesperkin_autoplay: " << error.what() << "\n" << usage();
        return 2;
    }
    if (options.help) {
        std::cout << usage();
        return 0;
    }
    if (!options.waveSummary.empty()) {
        try {
            const WaveSummary wave = summariseWave(options.waveSummary);
            std::cout << std::fixed << std::setprecision(3) << "recording " << options.waveSummary
                      << ": " << wave.seconds << " s, " << wave.channels << " channels at "
                      << wave.sampleRate << " Hz, peak " << wave.peak << ", " << wave.clippedSamples
                      << " clipped samples, first sound at " << wave.firstSound
                      << " s, silent share after it " << wave.silentShare * 100 << " %\n";
            // Silence throughout, or a mix that reached full scale, fails.
            return wave.firstSound < 0 || wave.clippedSamples > 0 ? 1 : 0;
        } catch (const std::exception& error) {
            std::cerr << "vesperkin_autoplay: " << error.what() << "\n";
            return 1;
        }
    }
    int status = 0;
    const int guarded = GuardedRun::run(
        [&] {
            Autoplay autoplay(options);
            const RunReport report = autoplay.run();
            report.print(std::cout);
            // The sanitizers' leak check ends the process at exit without
            // flushing the streams: a report to a file or pipe would be lost.
            std::cout.flush();
            status = options.check && !report.failures.empty() ? 1 : 0;
        },
        std::cerr);
    // Objects still alive after an error leave the other managers first.
    GameObjectManager::instance().reset();
    return guarded != 0 ? guarded : status;
}
