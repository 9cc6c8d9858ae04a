#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/RealAssets.hpp"
#include "ui/DefaultFont.hpp"

namespace {

// Text never depends on a font installed on the player's system: the game's
// own copy loads, and its licence travels with it.
TEST(FontContentTest, TheGamesOwnFontLoadsWithItsLicenceBesideIt) {
    const RealAssets assets;
    ui::DefaultFont::usePath("");
    testing::internal::CaptureStderr();
    const sf::Font* font = ui::DefaultFont::get();
    const std::string errors = testing::internal::GetCapturedStderr();

    EXPECT_EQ(ui::DefaultFont::standardPath(), "../assets/Fonts/DejaVuSans.ttf");
    ASSERT_NE(font, nullptr) << errors;
    EXPECT_EQ(font->getInfo().family, "DejaVu Sans");
    std::ifstream licence(RealAssets::path("Fonts/LICENSE-DejaVu.txt"));
    std::stringstream text;
    text << licence.rdbuf();
    EXPECT_NE(text.str().find("Bitstream Vera"), std::string::npos);
    // Forgets the font of the real content again.
    ui::DefaultFont::usePath("");
}

}  // namespace
