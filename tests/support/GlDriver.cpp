#include "support/GlDriver.hpp"

#include <gtest/gtest.h>
#include <SFML/Window/Context.hpp>

#include "core/GlDriver.hpp"

namespace {

// Loads the driver before the first test, so a test that only loads a
// texture or a font does not unload it again when its last resource goes.
// The context is never destroyed: a forked death test that exits must not
// tear down GL state whose worker threads stayed in the parent.
class HoldGlContext : public ::testing::Environment {
public:
    void SetUp() override {
        static sf::Context* const held = new sf::Context;
        held->setActive(false);
        GlDriver::keepLoaded();
    }
};

const auto* const holdGlContext = ::testing::AddGlobalTestEnvironment(new HoldGlContext);

}  // namespace
