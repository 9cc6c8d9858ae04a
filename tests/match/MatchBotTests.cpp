#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "match/MatchBot.hpp"

namespace {

// A wall along the top, as in the crypt, and a bat pit below it.
MatchView viewBeforeWall() {
    MatchView view;
    view.birdWall = sf::FloatRect(480.f, 60.f, 960.f, 116.f);
    view.knifeStops.push_back(sf::FloatRect(915.f, 547.f, 90.f, 90.f));
    view.knifeRange = 550.f;
    view.pentagramRadius = 76.f;
    return view;
}

// Bats in a column straight above x, from y down by 40 px each.
void column(MatchView& view, float x, float y, int count) {
    for (int i = 0; i < count; ++i) {
        view.freeBats.push_back(
            {i, {x, y + 40.f * static_cast<float>(i)}, {0.f, 0.f}, MatchView::Follows::me});
    }
}

// What one knife straight up would carry home: each bat counts one more than
// the one before, three times over the pentagram; nothing from inside the
// pit, whose knives end at once, nor beyond the knife's reach.
TEST(MatchBotTest, AThrowIsJudgedByTheBatsItCarriesIntoTheWall) {
    struct Case {
        std::string name;
        sf::Vector2f me;
        float columnX;
        bool pentagram;
        int delivered;
        int points;
    };
    const std::vector<Case> cases = {
        {"a column of four", {800.f, 600.f}, 800.f, false, 4, 1 + 2 + 3 + 4},
        {"over the pentagram", {800.f, 600.f}, 800.f, true, 4, 3 * (1 + 2 + 3 + 4)},
        {"beside the column", {860.f, 600.f}, 800.f, false, 0, 0},
        {"from inside the pit", {960.f, 600.f}, 960.f, false, 0, 0},
        {"out of reach", {800.f, 800.f}, 800.f, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MatchView view = viewBeforeWall();
        view.me = c.me;
        column(view, c.columnX, c.me.y - 200.f, 4);
        view.pentagramShown = c.pentagram;
        view.pentagram = {c.columnX, 260.f};
        const MatchBot::Throw judged = MatchBot::judge(view, {0.f, -1.f});
        EXPECT_EQ(judged.delivered, c.delivered);
        EXPECT_EQ(judged.mineDelivered, c.delivered);
        EXPECT_EQ(judged.points, c.points);
    }
}

}  // namespace
