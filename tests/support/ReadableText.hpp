#pragma once

#include <gtest/gtest.h>

#include <string>

#include "ui/Gui.hpp"
#include "ui/Label.hpp"
#include "ui/TextBox.hpp"

// The picture is 1920 x 1080, shown letterboxed on a 1280 x 800 display at
// 1280/1920 of its size; there no text may be under 12 pixels. A text's size
// is its character size, the font's em (as CSS counts a font's size): a
// capital letter of DejaVu Sans is about three quarters of it.
inline void expectReadableOnASmallDisplay(const ui::Gui& gui, const std::string& screen) {
    constexpr float smallDisplayWidth = 1280.f;
    constexpr float pictureWidth = 1920.f;
    constexpr float smallestPixels = 12.f;
    int texts = 0;
    for (const std::string& name : gui.names()) {
        std::string text;
        unsigned int size = 0;
        if (auto label = gui.get<ui::Label>(name)) {
            text = label->getText();
            size = label->getTextSize();
        } else if (auto box = gui.get<ui::TextBox>(name)) {
            text = box->getText();
            size = box->getTextSize();
        }
        if (text.empty()) {
            continue;
        }
        ++texts;
        EXPECT_GE(static_cast<float>(size) * smallDisplayWidth / pictureWidth, smallestPixels)
            << screen << ": " << name << " \"" << text << "\" at " << size;
    }
    EXPECT_GT(texts, 0) << screen;
}
