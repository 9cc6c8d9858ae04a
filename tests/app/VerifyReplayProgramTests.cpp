/*
 * Runs the built game as a separate process with --verify-replay and checks its exit code and what
 * it prints. One short scripted match is recorded to a real file, and the other inputs are made
 * from it by changing one thing each, apart from an older-format file built from blank bytes.
 * Every case then goes through verifyWithoutDisplay(), which removes the display variables from
 * the child's environment only.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <sstream>
#include <string>

#include "replay/MatchReplayFile.hpp"
#include "replay/MatchReplayRecorder.hpp"
#include "replay/ReplayBytes.hpp"
#include "support/RealAssets.hpp"
#include "support/ScratchFolder.hpp"
#include "support/ScriptedMatch.hpp"

namespace {

// The code stays -1 when the program could not be started or was ended by a signal, which matches
// none of the expected codes 0, 1 and 2.
struct ProgramRun {
    int code = -1;
    std::string output;
};

// The built game, started where there is no display at all.
ProgramRun verifyWithoutDisplay(const std::string& file) {
    // Error output is joined to standard output, as the checks search both as one text. Single
    // quotes let the paths hold spaces, but not a single quote.
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY '" VESPERKIN_GAME_PROGRAM
                                "' --verify-replay '" +
                                file + "' 2>&1";
    ProgramRun run;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return run;
    }
    char buffer[512];
    // Reads to the end of the output before pclose(), joining pieces of up to 511 characters, so
    // long lines are kept whole.
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
        run.output += buffer;
    }
    // pclose() gives a wait status, not the exit code, which has to be taken out of it.
    const int status = ::pclose(pipe);
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::string writeBytes(const ScratchFolder& folder, const std::string& name,
                       const std::vector<std::uint8_t>& bytes) {
    // Built from a pair of iterators, so zero bytes within the file are kept.
    return folder.write(name, std::string(bytes.begin(), bytes.end()));
}

// The game's --verify-replay plays a simulated match's replay with no
// window, display, font or sound: it works where DISPLAY is not set.
TEST(VerifyReplayProgram, PlaysTheMatchWithoutADisplayAndNamesWhatDiffers) {
    // The game run from tests/ finds the real content as ../assets/.
    const RealAssets assets;
    ScratchFolder folder("verify-program");
    std::ostringstream messages;
    std::string recorded;
    {
        MatchReplayRecorder recorder(folder.path("replays"), "0.1.0", 0, messages);
        const sim::MatchConfig config{11, sim::matchFrames(120), {true, true, false, false}};
        const auto simulation =
            ScriptedMatch::play(recorder, RealAssets::path("Cloister.tmx"), config, 300);
        recorder.finish(*simulation, {"keyboard and mouse", "computer (hard)"});
        ASSERT_EQ(recorder.written().size(), 1u) << messages.str();
        recorded = recorder.written()[0];
    }
    const MatchReplay replay = MatchReplayFile::load(recorded);
    MatchReplay changed = replay;
    // Pushes the stick against its recorded direction, so the input is sure to differ. The change
    // is at frame 100, and the first checksum to show it is the one at frame 120.
    changed.frames[100][0].axes[controls::moveXAxis] =
        static_cast<std::int8_t>(replay.frames[100][0].axes[controls::moveXAxis] > 0 ? -100 : 100);
    MatchReplay otherLevel = replay;
    // Flipping one bit is enough to make the hash a different one.
    otherLevel.levelHash ^= 1;
    std::vector<std::uint8_t> otherRules = MatchReplayFile::encode(replay);
    // The rules version is stored low byte first: 231 + 3 * 256 = 999.
    otherRules[6] = 231;
    otherRules[7] = 3;
    // Format 4 held another layout after the same prefix.
    const std::vector<std::uint8_t> older = ReplayBytes::file(4, 1, std::vector<std::uint8_t>(200));

    // Code 0 means the same world, 1 a world that came out differently, and 2 a replay that was
    // refused.
    const struct {
        std::string file;
        int code;
        std::string said;
    } cases[] = {
        {recorded, 0, ": the same world in all 6 checksums of 300 frames"},
        {writeBytes(folder, "changed.vkreplay", MatchReplayFile::encode(changed)), 1,
         ": the world differs at simulation frame 120 (second 2.00): checksum "},
        {writeBytes(folder, "level.vkreplay", MatchReplayFile::encode(otherLevel)), 2,
         "the level's content differs"},
        {writeBytes(folder, "rules.vkreplay", otherRules), 2,
         "the replay was played by rules version 999; this game plays version " +
             std::to_string(sim::rulesVersion)},
        {writeBytes(folder, "older.vkreplay", older), 2,
         "the replay's format is version 4; this game reads version 5"},
        {folder.writeCutOf(recorded, "cut.vkreplay"), 2, "the file is cut short or damaged"},
    };
    for (const auto& each : cases) {
        const ProgramRun run = verifyWithoutDisplay(each.file);
        EXPECT_EQ(run.code, each.code) << each.file << ": " << run.output;
        EXPECT_NE(run.output.find(each.said), std::string::npos) << run.output;
        // A complaint about the missing display would show that the program had tried to open a
        // window.
        EXPECT_EQ(run.output.find("DISPLAY"), std::string::npos) << run.output;
    }
}

}  // namespace
