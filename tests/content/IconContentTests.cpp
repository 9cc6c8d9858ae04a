#include <gtest/gtest.h>

#include <SFML/Graphics/Image.hpp>
#include <string>

#include "support/RealAssets.hpp"

namespace {

// The desktop's icon theme takes one square picture per size; a menu shows the icon on any
// panel, so its corners are see-through and its middle solid.
TEST(IconContentTest, EverySizeTheIconThemeWantsIsThereSquareWithSolidMiddle) {
    for (const unsigned size : {16u, 32u, 48u, 64u, 128u, 256u}) {
        const std::string file = "Icons/vesperkin-" + std::to_string(size) + ".png";
        SCOPED_TRACE(file);
        sf::Image icon;
        ASSERT_TRUE(icon.loadFromFile(RealAssets::path(file)));
        ASSERT_EQ(icon.getSize(), sf::Vector2u(size, size));
        EXPECT_EQ(icon.getPixel(0, 0).a, 0);
        EXPECT_EQ(icon.getPixel(size - 1, size - 1).a, 0);
        EXPECT_EQ(icon.getPixel(size / 2, size / 2).a, 255);
        EXPECT_EQ(icon.getPixel(size / 4, size / 2).a, 255);
    }
}

}  // namespace
