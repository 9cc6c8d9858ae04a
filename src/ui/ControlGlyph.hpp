#pragma once

#include <string>
#include <vector>

namespace ui {

// A control's name with its picture, as prompts show it: a pad button's
// picture before the name, or a key cap with the key's name on it. The
// pair travels inside an ordinary text as a mark, so every label and caption
// shows it; plain() is the text a reader sees.
class ControlGlyph {
public:
    // A stretch of one line: plain words, or a control's picture and name.
    struct Run {
        std::string text;
        // Empty for plain words.
        std::string picture;
    };

    // The picture every key is shown on, its name written on it.
    static const char* const keyCap;
    // The key cap's two ends, each this share of its height; the columns
    // between them are alike and are stretched to the name's width.
    static constexpr float keyCapEnd = 20.f / 64.f;

    // The name marked with the picture ("ps-cross", "key", ...); the name
    // alone when there is no picture.
    static std::string mark(const std::string& picture, const std::string& name);
    // The text without its marks: "Press Cross to join".
    static std::string plain(const std::string& text);
    // The pictures of the text's marks, in order.
    static std::vector<std::string> pictures(const std::string& text);
    static bool hasMarks(const std::string& text);
    // The runs of one line (no line breaks).
    static std::vector<Run> runs(const std::string& line);

    // The picture's file in the asset folder: "Buttons/ps-cross.png".
    static std::string file(const std::string& picture);
    // How tall a picture is drawn beside text of the size: as tall as the
    // font's em, the size texts are held to.
    static float height(unsigned int textSize);
};

}  // namespace ui
