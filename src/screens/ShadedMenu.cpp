/*
 * Lays out a title, a choice menu and a hint over a shade, with an optional panel sized to fit
 * them. build creates the widgets hidden and in drawing order, show refreshes the hint and reveals
 * them, and clear drops them. The layout is kept because a new hint must be centred and the panel
 * fitted again.
 */
#include "screens/ShadedMenu.hpp"

#include <algorithm>
#include <cmath>

#include "core/Application.hpp"

namespace {

const sf::Color transparent(0, 0, 0, 0);
constexpr float centreX = Application::pictureWidth / 2.f;
// Room between the panel's edges and the words nearest them.
constexpr float panelMargin = 40.f;

void centre(ui::Label& label, float top) {
    // The width is that of the present text, so this is called after each change of the text.
    // Rounding avoids half-pixel positions.
    label.setPosition(std::round(centreX - label.getFullSize().x / 2.f), top);
}

}  // namespace

ui::Label::Ptr ShadedMenu::centredLabel(ui::Gui& gui, const std::string& name,
                                        const std::string& text, unsigned int textSize,
                                        float top) const {
    auto label = ui::Label::create();
    label->setTextSize(textSize);
    label->setText(text);
    centre(*label, top);
    gui.add(label, name);
    return label;
}

void ShadedMenu::build(ui::Gui& gui, const std::string& prefix, const std::string& title,
                       const std::vector<std::string>& entries, const std::string& hint,
                       const Layout& layout) {
    layout_ = layout;
    shade_ = ui::TextBox::create();
    shade_->setText("");
    shade_->setSize(static_cast<float>(Application::pictureWidth),
                    static_cast<float>(Application::pictureHeight));
    shade_->setBackgroundColor(layout.shade);
    shade_->setBorderColor(transparent);
    gui.add(shade_, prefix + "Shade");
    // A fully transparent panel colour means no panel: panel_ then stays null, which the other
    // methods check. It is added after the shade and before the words, so that it lies between
    // them.
    if (layout.panel.a != 0) {
        panel_ = ui::TextBox::create();
        panel_->setText("");
        panel_->setBackgroundColor(layout.panel);
        panel_->setBorderColor(layout.panel);
        gui.add(panel_, prefix + "Panel");
    }
    title_ = centredLabel(gui, prefix + "Title", title, layout.titleSize, layout.titleTop);
    choices_.build(gui, prefix + "Entry", entries, centreX, layout.entriesTop, layout.entrySpacing,
                   layout.entrySize);
    hint_ = centredLabel(gui, prefix + "Hint", hint, layout.hintSize, layout.hintTop);
    // Needs the title, entries and hint in place, as it measures all three.
    fitPanel();
    setVisible(false);
}

void ShadedMenu::fitPanel() {
    if (panel_ == nullptr) {
        return;
    }
    float width = std::max(title_->getFullSize().x, hint_->getFullSize().x);
    for (const auto& entry : choices_.entries()) {
        // The widest text decides, so a long hint or entry does not stick out of the panel.
        width = std::max(width, entry->getSize().x);
    }
    const float top = layout_.titleTop - panelMargin;
    const float bottom = hint_->getPosition().y + hint_->getFullSize().y + panelMargin;
    // The margin counts on both sides: a widest text of 500 gives a panel of 580.
    panel_->setSize(std::round(width + 2.f * panelMargin), bottom - top);
    panel_->setPosition(std::round(centreX - width / 2.f - panelMargin), top);
}

void ShadedMenu::show(const std::string& hint, int entry) {
    if (hint_ != nullptr) {
        hint_->setText(hint);
        // Placed before the panel is fitted, whose bottom edge is taken from the hint's position
        // and height.
        centre(*hint_, layout_.hintTop);
        fitPanel();
    }
    choices_.select(entry);
    setVisible(true);
}

void ShadedMenu::setVisible(bool visible) {
    // The shade stands for the whole set, so calls before build or after clear do nothing.
    if (shade_ == nullptr) {
        return;
    }
    shade_->setVisible(visible);
    if (panel_ != nullptr) {
        panel_->setVisible(visible);
    }
    title_->setVisible(visible);
    hint_->setVisible(visible);
    choices_.setVisible(visible);
}

void ShadedMenu::clear() {
    shade_ = nullptr;
    panel_ = nullptr;
    title_ = nullptr;
    hint_ = nullptr;
}
