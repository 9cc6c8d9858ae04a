/*
 * Shows two name and score pairs on either side of a clock's box and lays them out again whenever
 * a score changes. build fixes the inner edge of each side, makes the labels and ends with a score
 * of 0 to 0. Every later show sets the text and then calls place, because the positions follow
 * from the measured widths. After clear the label pointers are null, and show and bumpScore do
 * nothing until the next build.
 */
#include "match/Scoreboard.hpp"

#include <cmath>

#include "core/PlayerColours.hpp"

namespace {

constexpr unsigned int scoreTextSize = 56;
constexpr unsigned int nameTextSize = 30;
constexpr float scoreTop = -8.f;
constexpr float nameTop = 14.f;
// Between a name and its score, and between a score and the clock.
constexpr float gap = 14.f;
constexpr float clockMargin = 26.f;
// Dark edges keep the colours readable over any tile.
const sf::Color outlineColor(0, 0, 0, 255);
constexpr float outlineThickness = 3.f;

ui::Label::Ptr addLabel(ui::Gui& gui, const std::string& name, unsigned int textSize,
                        sf::Color color) {
    auto label = ui::Label::create();
    label->setTextSize(textSize);
    label->setTextColor(color);
    label->setOutline(outlineColor, outlineThickness);
    gui.add(label, name);
    return label;
}

}  // namespace

void Scoreboard::build(ui::Gui& gui, const std::array<std::string, 2>& names, sf::FloatRect clock) {
    // A clock box from x 600 to 680 puts player 1's right edge at 574 and player 2's left edge at
    // 706.
    playerOneRight_ = clock.left - clockMargin;
    playerTwoLeft_ = clock.left + clock.width + clockMargin;
    for (std::size_t player = 0; player < names.size(); ++player) {
        const std::string prefix = "P" + std::to_string(player + 1);
        const sf::Color color = playerColours::of(static_cast<int>(player));
        names_[player] = addLabel(gui, prefix + "Name", nameTextSize, color);
        names_[player]->setText(names[player]);
        scores_[player] = addLabel(gui, prefix + "Score", scoreTextSize, color);
    }
    show(0, 0);
}

void Scoreboard::show(int playerOneScore, int playerTwoScore) {
    const int scores[] = {playerOneScore, playerTwoScore};
    for (std::size_t player = 0; player < scores_.size(); ++player) {
        if (scores_[player] == nullptr) {
            return;
        }
        scores_[player]->setText(std::to_string(scores[player]));
        // Only after setText, as place measures the new text.
        place(player);
    }
}

// Each side grows outwards from the clock: the score next to it, the name beyond.
void Scoreboard::place(std::size_t player) {
    ui::Label& score = *scores_[player];
    ui::Label& name = *names_[player];
    const float scoreWidth = score.getFullSize().x;
    const float nameWidth = name.getFullSize().x;
    if (player == 0) {
        // With the right edge at 574 and a score 31.5 wide, 542.5 rounds to 543; a name 40 wide
        // then starts at 543 - 14 - 40 = 489.
        const float scoreLeft = std::round(playerOneRight_ - scoreWidth);
        score.setPosition(scoreLeft, scoreTop);
        name.setPosition(std::round(scoreLeft - gap - nameWidth), nameTop);
    } else {
        score.setPosition(playerTwoLeft_, scoreTop);
        name.setPosition(std::round(playerTwoLeft_ + scoreWidth + gap), nameTop);
    }
}

void Scoreboard::bumpScore(int player, float scale) {
    // The sign is tested before the cast, which would turn -1 into a huge index.
    if (player >= 0 && player < static_cast<int>(scores_.size()) &&
        scores_[static_cast<std::size_t>(player)] != nullptr) {
        scores_[static_cast<std::size_t>(player)]->setScale(scale);
    }
}

void Scoreboard::clear() {
    names_ = {};
    scores_ = {};
}
