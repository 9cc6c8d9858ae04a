#include "screens/ShadedMenu.hpp"

#include <cmath>

#include "core/Application.hpp"

namespace {

const sf::Color transparent(0, 0, 0, 0);
constexpr float centreX = Application::pictureWidth / 2.f;

void centre(ui::Label& label, float top) {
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
    title_ = centredLabel(gui, prefix + "Title", title, layout.titleSize, layout.titleTop);
    choices_.build(gui, prefix + "Entry", entries, centreX, layout.entriesTop, layout.entrySpacing,
                   layout.entrySize);
    hint_ = centredLabel(gui, prefix + "Hint", hint, layout.hintSize, layout.hintTop);
    setVisible(false);
}

void ShadedMenu::show(const std::string& hint, int entry) {
    if (hint_ != nullptr) {
        hint_->setText(hint);
        centre(*hint_, layout_.hintTop);
    }
    choices_.select(entry);
    setVisible(true);
}

void ShadedMenu::setVisible(bool visible) {
    if (shade_ == nullptr) {
        return;
    }
    shade_->setVisible(visible);
    title_->setVisible(visible);
    hint_->setVisible(visible);
    choices_.setVisible(visible);
}

void ShadedMenu::clear() {
    shade_ = nullptr;
    title_ = nullptr;
    hint_ = nullptr;
}
