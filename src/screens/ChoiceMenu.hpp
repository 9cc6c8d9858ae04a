#pragma once

#include <string>
#include <vector>

#include "ui/Gui.hpp"
#include "ui/TextBox.hpp"

// A column of choices with one highlighted, as the main menu works: the
// arrow keys, W and S, a seated pad's stick and the pointer move the
// highlight; Enter, Space or a seated player's confirm chooses it, and a
// click chooses the entry under the pointer. The sideways keys and sticks
// step what an entry shows, for the screen to read.
class ChoiceMenu {
public:
    static constexpr int none = -1;

    // Adds one caption per text to the gui under prefix + index, each centred
    // on centreX, the first one's top at top, one every spacing pixels.
    void build(ui::Gui& gui, const std::string& prefix, const std::vector<std::string>& texts,
               float centreX, float top, float spacing, unsigned int textSize);
    void setVisible(bool visible);
    // Shows new text in the entry, sized around it and centred where it was.
    void setText(int entry, const std::string& text);
    // Reads this frame's input; returns the entry chosen in it, or none.
    int update(float seconds);
    // -1, 0 or 1: the left and right arrow keys (A and D too) pressed in
    // this frame, or the seated pads' sticks pushed sideways, at once and
    // then again every repeat time while held.
    int sideways(float seconds);
    // Highlights the entry (the first is 0).
    void select(int entry);
    int selection() const { return selection_; }
    const std::vector<ui::TextBox::Ptr>& entries() const { return entries_; }

    // W, S, A and D move as the arrow keys do; off while they are typed into a field.
    bool lettersMove = true;

private:
    // The entry under the point, or none.
    int entryAt(sf::Vector2f point) const;
    void moveByKeys();
    void moveByStick(float seconds);
    // -1, 0 or 1 from a stick: at once, then every repeat time while held.
    // wait: the seconds until it steps again.
    static int stickStepOf(float stick, float seconds, float& wait);
    void step(int by);

    std::vector<ui::TextBox::Ptr> entries_;
    float centreX_ = 0.f;
    unsigned int textSize_ = 0;
    int selection_ = 0;
    // Seconds until a stick held away from its rest steps again.
    float stickWait_ = 0.f;
    float sidewaysWait_ = 0.f;
};
