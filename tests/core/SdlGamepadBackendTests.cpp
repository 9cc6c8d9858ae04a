#include <SDL.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/Controller.hpp"
#include "core/InputManager.hpp"
#include "core/LogicalControls.hpp"
#include "scene/AssetFolder.hpp"
#include "support/ScratchFolder.hpp"
#include "support/TestWorld.hpp"
#include "support/VirtualPads.hpp"

// SDL's own mapping layer over virtual pads that report as real pads do on
// Linux: the raw layouts of the kernel drivers, the USB ids of real pads.
namespace {

// The GUIDs SDL gives virtual pads of these names and ids; a mapping line
// found in the environment or a file must name them before a pad is plugged in.
const std::string switchGuid = "ff0056fb7e0500000920000000007600";
const std::string genericGuid = "ff006ce8790000001100000000007600";
const std::string genericLine = genericGuid +
                                ",USB Gamepad,a:b2,b:b1,x:b3,y:b0,back:b8,start:b9,"
                                "leftshoulder:b4,rightshoulder:b5,leftx:a0,lefty:a1,"
                                "platform:Linux,";

enum class Source { BuiltIn, File, Environment };

struct LayoutCase {
    const char* layout;
    // Where the mapping comes from: SDL's own knowledge of the pad's ids,
    // the mapping file beside the content, or SDL_GAMECONTROLLERCONFIG.
    Source source;
    const char* name;
};

void PrintTo(const LayoutCase& c, std::ostream* os) {
    *os << c.layout;
}

class SdlLayoutTest : public ::testing::TestWithParam<LayoutCase> {
protected:
    void SetUp() override {
        if (GetParam().source == Source::Environment) {
            env.emplace("SDL_GAMECONTROLLERCONFIG", switchGuid + "," + padLayout("switch").mapping);
        }
        backend = &useSdlPads();
        pad = plugPad(GetParam().layout);
        input.pollControllers();
        input.bindPads();
    }

    // Reads the pads and the slots' buttons as a frame does.
    void frame() {
        input.snapshotControllerButtons();
        input.pollControllers();
    }
    bool down(int button) { return input.slot(0).device->buttonPressed(button); }
    float axis(int logical) { return input.slot(0).axisPosition(logical); }

    std::optional<ScopedEnv> env;
    TestWorld world;
    InputManager& input = InputManager::instance();
    SdlGamepadBackend* backend = nullptr;
    std::unique_ptr<VirtualPad> pad;
};

TEST_P(SdlLayoutTest, ThePadsControlsReachTheGameAsTheSameLogicalControls) {
    const LayoutCase& c = GetParam();
    if (c.source == Source::File) {
        EXPECT_EQ(backend->fileMappings, 1) << "the fixture file's one line, comments skipped";
    }
    ASSERT_TRUE(input.slot(0).ready()) << "mapped and bound";
    EXPECT_EQ(input.slot(0).deviceName(), c.name);

    // At rest, the analog triggers' raw axes sit at the bottom of their range.
    frame();
    const PadId id = pad->id();
    EXPECT_FLOAT_EQ(backend->axisPosition(id, PadAxis::TriggerLeft), 0.f);
    EXPECT_FLOAT_EQ(backend->axisPosition(id, PadAxis::TriggerRight), 0.f);
    for (int logical :
         {controls::moveXAxis, controls::moveYAxis, controls::aimXAxis, controls::aimYAxis}) {
        EXPECT_FLOAT_EQ(axis(logical), 0.f) << "axis " << logical;
    }
    EXPECT_FALSE(input.slot(0).anyButtonPressed());

    pad->setStick(PadAxis::LeftX, -1.f);
    pad->setStick(PadAxis::LeftY, 0.5f);
    pad->setStick(PadAxis::RightX, 1.f);
    pad->setStick(PadAxis::RightY, -0.5f);
    pad->setTrigger(PadAxis::TriggerRight, 1.f);
    frame();
    EXPECT_NEAR(axis(controls::moveXAxis), -100.f, 0.01f);
    EXPECT_NEAR(axis(controls::moveYAxis), 50.f, 0.01f);
    EXPECT_NEAR(axis(controls::aimXAxis), 100.f, 0.01f);
    EXPECT_NEAR(axis(controls::aimYAxis), -50.f, 0.01f);
    EXPECT_FLOAT_EQ(backend->axisPosition(id, PadAxis::TriggerRight), 1.f);
    EXPECT_TRUE(down(controls::throwButton));
    EXPECT_FALSE(down(controls::dashButton));
    EXPECT_FALSE(down(controls::confirmButton));

    pad->setTrigger(PadAxis::TriggerRight, 0.f);
    pad->setTrigger(PadAxis::TriggerLeft, 1.f);
    pad->press(PadButton::South, true);
    frame();
    EXPECT_TRUE(down(controls::dashButton));
    EXPECT_TRUE(down(controls::confirmButton));
    EXPECT_FALSE(input.slot(0).device->buttonPressed(controls::throwButton));
    EXPECT_FLOAT_EQ(backend->axisPosition(id, PadAxis::TriggerRight), 0.f);

    // Back leaves; Start, beside it on every pad, pauses and is not Back.
    pad->setTrigger(PadAxis::TriggerLeft, 0.f);
    pad->press(PadButton::South, false);
    frame();
    pad->press(PadButton::Start, true);
    frame();
    EXPECT_TRUE(backend->isButtonPressed(id, PadButton::Start));
    EXPECT_FALSE(backend->isButtonPressed(id, PadButton::Back));
    EXPECT_TRUE(down(controls::pauseButton)) << "Start";
    EXPECT_FALSE(down(controls::leaveButton)) << "Start";
    pad->press(PadButton::Start, false);
    pad->press(PadButton::Back, true);
    frame();
    EXPECT_TRUE(backend->isButtonPressed(id, PadButton::Back));
    EXPECT_FALSE(backend->isButtonPressed(id, PadButton::Start));
    EXPECT_TRUE(down(controls::leaveButton)) << "Back";
    EXPECT_FALSE(down(controls::pauseButton)) << "Back";
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, SdlLayoutTest,
    ::testing::Values(LayoutCase{"xbox", Source::BuiltIn, "Microsoft X-Box 360 pad"},
                      LayoutCase{"ps", Source::File, "PS4 Controller"},
                      LayoutCase{"switch", Source::Environment, "Nintendo Switch Pro Controller"}),
    [](const auto& info) { return std::string(info.param.layout); });

class SdlPadsTest : public ::testing::Test {
protected:
    TestWorld world;
    InputManager& input = InputManager::instance();
};

TEST_F(SdlPadsTest, VirtualPadsGetTheGuidsTheMappingLinesName) {
    useSdlPads();
    auto nintendo = plugPad("switch");
    auto generic = plugPad("generic");
    EXPECT_EQ(nintendo->guid(), switchGuid);
    EXPECT_EQ(generic->guid(), genericGuid);
}

TEST_F(SdlPadsTest, AnUnknownPadPlaysOnceItsLineIsInTheMappingFile) {
    testing::internal::CaptureStderr();
    SdlGamepadBackend* backend = &useSdlPads();
    auto pad = plugPad("generic");
    input.pollControllers();
    input.bindPads();
    ASSERT_EQ(backend->pads().size(), 1u);
    EXPECT_FALSE(backend->pads()[0].mapped);
    EXPECT_EQ(backend->pads()[0].name, "USB Gamepad");
    EXPECT_FALSE(input.anyBound());
    ASSERT_EQ(input.unmappedPads().size(), 1u);

    // The player adds the line and starts the game again.
    const std::string file = privateTempPath("gamecontrollerdb.txt");
    std::ofstream(file) << "# my pad\n" << genericLine << "\n";
    backend = &useSdlPads(file);
    EXPECT_EQ(backend->fileMappings, 1);
    input.pollControllers();
    input.bindPads();
    EXPECT_TRUE(input.unmappedPads().empty());
    ASSERT_TRUE(input.slot(0).ready());
    EXPECT_EQ(input.slot(0).deviceName(), "USB Gamepad");
    pad->press(PadButton::South, true);
    input.pollControllers();
    EXPECT_TRUE(input.slot(0).buttonPressed(controls::confirmButton));
    std::remove(file.c_str());
    testing::internal::GetCapturedStderr();
}

// The game finds its content beside its executable whatever folder it is
// started from; the pads' own mappings come from there too.
TEST_F(SdlPadsTest, TheMappingFileIsReadFromTheContentFolderWhateverTheWorkingFolder) {
    namespace fs = std::filesystem;
    struct Elsewhere {
        Elsewhere()
            : content(fs::temp_directory_path() /
                      ("vesperkin-content-" + std::to_string(::getpid()))),
              working(fs::current_path()) {
            fs::create_directories(content);
            fs::current_path(fs::temp_directory_path());
            AssetFolder::set(content.string());
        }
        ~Elsewhere() {
            AssetFolder::set(AssetFolder::relativeDefault);
            fs::current_path(working);
            fs::remove_all(content);
        }
        const fs::path content;
        const fs::path working;
    } elsewhere;
    std::ofstream(elsewhere.content / "gamecontrollerdb.txt") << genericLine << "\n";

    SdlGamepadBackend& backend = useSdlPads();
    auto pad = plugPad("generic");
    input.pollControllers();
    input.bindPads();
    EXPECT_EQ(backend.fileMappings, 1);
    ASSERT_TRUE(input.slot(0).ready());
    EXPECT_EQ(input.slot(0).deviceName(), "USB Gamepad");
}

// The lock-out: a pad without mapping plugged in first takes no slot, and
// the two mapped pads behind it are players 1 and 2.
TEST_F(SdlPadsTest, AnUnmappedPadFirstInLineBlocksNoOne) {
    testing::internal::CaptureStderr();
    useSdlPads();
    auto generic = plugPad("generic");
    auto xbox = plugPad("xbox");
    auto ps = plugPad("ps");
    input.pollControllers();
    input.bindPads();
    const std::string reported = testing::internal::GetCapturedStderr();

    EXPECT_EQ(input.slot(0).deviceName(), "Microsoft X-Box 360 pad");
    EXPECT_EQ(input.slot(1).deviceName(), "PS4 Controller");
    ASSERT_EQ(input.unmappedPads().size(), 1u);
    EXPECT_EQ(input.unmappedPads()[0].id, generic->id());
    EXPECT_NE(reported.find("\"USB Gamepad\" has no mapping"), std::string::npos);

    ps->press(PadButton::South, true);
    generic->press(PadButton::South, true);
    input.pollControllers();
    EXPECT_TRUE(input.slot(1).buttonPressed(controls::confirmButton));
    EXPECT_FALSE(input.slot(0).buttonPressed(controls::confirmButton));
}

TEST_F(SdlPadsTest, APadPulledOutLeavesAndComesBackAsANewPad) {
    SdlGamepadBackend& backend = useSdlPads();
    auto pad = plugPad("xbox");
    input.pollControllers();
    input.bindPads();
    const PadId first = pad->id();
    ASSERT_TRUE(input.slot(0).ready());

    pad.reset();
    input.pollControllers();
    EXPECT_FALSE(backend.isConnected(first));
    EXPECT_TRUE(backend.pads().empty());
    EXPECT_FALSE(input.slot(0).ready());

    pad = plugPad("xbox");
    input.pollControllers();
    input.bindPads();
    EXPECT_NE(pad->id(), first);
    ASSERT_TRUE(input.slot(0).ready());
    EXPECT_EQ(dynamic_cast<const Controller&>(*input.slot(0).device).padId, pad->id());
}

// The pads are listed again only on SDL's device events: a mapping that
// arrives while the pad is in must be one of them.
TEST_F(SdlPadsTest, AMappingAddedWhileThePadIsInOpensItAtTheNextPoll) {
    testing::internal::CaptureStderr();
    SdlGamepadBackend& backend = useSdlPads();
    auto pad = plugPad("generic");
    input.pollControllers();
    input.pollControllers();
    ASSERT_EQ(backend.pads().size(), 1u);
    EXPECT_FALSE(backend.pads()[0].mapped);

    ASSERT_GE(SDL_GameControllerAddMapping(genericLine.c_str()), 0) << SDL_GetError();
    input.pollControllers();
    ASSERT_EQ(backend.pads().size(), 1u);
    EXPECT_TRUE(backend.pads()[0].mapped);
    testing::internal::GetCapturedStderr();
}

}  // namespace
