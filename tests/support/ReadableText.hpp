#pragma once

#include <gtest/gtest.h>

#include <string>

#include "ui/ControlGlyph.hpp"
#include "ui/Gui.hpp"
#include "ui/Label.hpp"
#include "ui/TextBox.hpp"

// The picture is 1920 x 1080, shown letterboxed on a 1280 x 800 display at
// 1280/1920 of its size; there no text may be under 12 pixels. A text's size
// is its character size, the font's em (as CSS counts a font's size): a
// capital letter of DejaVu Sans is about three quarters of it. The pictures
// of the controls a text names are held to the same size. Returns how many
// pictures the screen shows.
inline int expectReadableOnASmallDisplay(const ui::Gui& gui, const std::string& screen) {
    constexpr float smallDisplayWidth = 1280.f;
    constexpr float pictureWidth = 1920.f;
    constexpr float smallestPixels = 12.f;
    int texts = 0;
    int pictures = 0;
    for (const std::string& name : gui.names()) {
        std::string text;
        unsigned int size = 0;
        if (auto label = gui.get<ui::Label>(name)) {
            text = label->getMarkedText();
            size = label->getTextSize();
        } else if (auto box = gui.get<ui::TextBox>(name)) {
            text = box->getMarkedText();
            size = box->getTextSize();
        }
        if (text.empty()) {
            continue;
        }
        ++texts;
        const float scale = smallDisplayWidth / pictureWidth;
        EXPECT_GE(static_cast<float>(size) * scale, smallestPixels)
            << screen << ": " << name << " \"" << ui::ControlGlyph::plain(text) << "\" at " << size;
        for (const std::string& picture : ui::ControlGlyph::pictures(text)) {
            ++pictures;
            EXPECT_GE(ui::ControlGlyph::height(size) * scale, smallestPixels)
                << screen << ": " << name << " shows " << picture << " at " << size;
        }
    }
    EXPECT_GT(texts, 0) << screen;
    return pictures;
}
