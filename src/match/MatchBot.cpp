#include "match/MatchBot.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace {

constexpr float batRadius = 16.f;
constexpr float playerRadius = 24.f;
constexpr float knifeRadius = 7.f;
// A bat whose centre is this near a knife's line is carried (a little less
// than the two radii, for the bats that move meanwhile).
constexpr float carryReach = 20.f;
// Knives and bats fly this fast; a carried bat is gone this far from where
// its knife was thrown.
constexpr float knifeSpeed = 700.f;
constexpr float arrived = 14.f;
// How far from the wall a lined-up throw starts to draw the followers out,
// and where it ends and throws.
constexpr float laneNear = 200.f;
constexpr float laneFar = 470.f;
// A lane keeps this clear of what ends knives.
constexpr float laneClearance = 30.f;
// Share of the followers a lined-up throw waits to carry home.
constexpr float lineShare = 0.8f;
// The other player this near takes the followers.
constexpr float pressedDistance = 200.f;
// Seconds without a new follower before the swarm goes as it is.
constexpr float patience = 4.f;
// Near the whistle everything goes.
constexpr float lastSeconds = 3.f;
// Where the bats fly, so the bots do not try to stand in walls.
const sf::FloatRect playArea(220.f, 220.f, 1480.f, 640.f);

float length(sf::Vector2f v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}

float dot(sf::Vector2f a, sf::Vector2f b) {
    return a.x * b.x + a.y * b.y;
}

sf::Vector2f unit(sf::Vector2f v) {
    const float l = length(v);
    return l > 0.f ? v / l : sf::Vector2f(0.f, 0.f);
}

// The way to walk as a thumb holds it: one of a few directions, so that it
// stays put while the goal moves a little.
sf::Vector2f stickDirection(sf::Vector2f towards) {
    constexpr float step = 6.2831853f / 32.f;
    const float angle = std::round(std::atan2(towards.y, towards.x) / step) * step;
    return {std::cos(angle), std::sin(angle)};
}

sf::Vector2f clampToArea(sf::Vector2f p) {
    return {std::clamp(p.x, playArea.left, playArea.left + playArea.width),
            std::clamp(p.y, playArea.top, playArea.top + playArea.height)};
}

sf::FloatRect grown(sf::FloatRect box, float margin) {
    return {box.left - margin, box.top - margin, box.width + 2 * margin, box.height + 2 * margin};
}

// The nearest distance along the ray at which it enters the box, if it does.
std::optional<float> rayEntersBox(sf::Vector2f from, sf::Vector2f direction,
                                  const sf::FloatRect& box) {
    float near = 0.f;
    float far = std::numeric_limits<float>::max();
    const float origin[2] = {from.x, from.y};
    const float dir[2] = {direction.x, direction.y};
    const float low[2] = {box.left, box.top};
    const float high[2] = {box.left + box.width, box.top + box.height};
    for (int axis = 0; axis < 2; ++axis) {
        if (std::fabs(dir[axis]) < 1e-6f) {
            if (origin[axis] < low[axis] || origin[axis] > high[axis]) {
                return std::nullopt;
            }
            continue;
        }
        float t1 = (low[axis] - origin[axis]) / dir[axis];
        float t2 = (high[axis] - origin[axis]) / dir[axis];
        if (t1 > t2) {
            std::swap(t1, t2);
        }
        near = std::max(near, t1);
        far = std::min(far, t2);
        if (near > far) {
            return std::nullopt;
        }
    }
    return near;
}

// How far a knife flies before something ends it: nowhere from inside the bat pit.
float knifeFlight(const MatchView& view, sf::Vector2f from, sf::Vector2f direction) {
    float stop = view.knifeRange;
    for (const sf::FloatRect& box : view.knifeStops) {
        const auto entry = rayEntersBox(from, direction, grown(box, knifeRadius));
        if (entry && *entry < stop) {
            stop = *entry;
        }
    }
    return stop;
}

// The least distance from a point to the segment from a to b.
float segmentDistance(sf::Vector2f point, sf::Vector2f a, sf::Vector2f b) {
    const sf::Vector2f ab = b - a;
    const float span = dot(ab, ab);
    const float t = span > 0.f ? std::clamp(dot(point - a, ab) / span, 0.f, 1.f) : 0.f;
    return length(point - (a + ab * t));
}

bool pathClear(const MatchView& view, sf::Vector2f from, sf::Vector2f to) {
    const sf::Vector2f direction = unit(to - from);
    const float distance = length(to - from);
    for (const sf::FloatRect& box : view.knifeStops) {
        const auto entry = rayEntersBox(from, direction, grown(box, laneClearance));
        if (entry && *entry < distance) {
            return false;
        }
    }
    return true;
}

// The corner of the first wall in the way to go round it by, or the goal
// itself when the way is clear.
sf::Vector2f wayRound(const MatchView& view, sf::Vector2f goal) {
    const sf::Vector2f me = view.me;
    const sf::Vector2f direction = unit(goal - me);
    const float distance = length(goal - me);
    const sf::FloatRect* nearest = nullptr;
    float nearestEntry = distance;
    for (const sf::FloatRect& wall : view.walls) {
        const sf::FloatRect body = grown(wall, playerRadius);
        if (body.contains(me)) {
            continue;
        }
        const auto entry = rayEntersBox(me, direction, body);
        if (entry && *entry < nearestEntry) {
            nearestEntry = *entry;
            nearest = &wall;
        }
    }
    if (!nearest) {
        return goal;
    }
    const sf::FloatRect round = grown(*nearest, playerRadius + 20.f);
    const sf::Vector2f corners[] = {{round.left, round.top},
                                    {round.left + round.width, round.top},
                                    {round.left, round.top + round.height},
                                    {round.left + round.width, round.top + round.height}};
    const sf::FloatRect body = grown(*nearest, playerRadius);
    sf::Vector2f best = goal;
    float bestLength = std::numeric_limits<float>::max();
    for (sf::Vector2f corner : corners) {
        const sf::Vector2f towards = corner - me;
        const auto entry = rayEntersBox(me, unit(towards), body);
        if (entry && *entry < length(towards)) {
            continue;
        }
        const float way = length(towards) + length(goal - corner);
        if (way < bestLength) {
            bestLength = way;
            best = corner;
        }
    }
    return best;
}

}  // namespace

MatchBot::MatchBot(std::uint32_t seed, ComputerLevel level)
    : level_(std::move(level)), random_(seed) {}

MatchBot::Throw MatchBot::judge(const MatchView& view, sf::Vector2f direction) {
    Throw result;
    result.direction = direction;
    if (!view.birdWall) {
        return result;
    }
    const sf::Vector2f me = view.me;
    const float flight = knifeFlight(view, me, direction);
    struct Carried {
        float along;
        const MatchView::Bat* bat;
    };
    std::vector<Carried> carried;
    for (const MatchView::Bat& bat : view.freeBats) {
        const sf::Vector2f offset = bat.position - me;
        const float along = dot(offset, direction);
        const float across = std::fabs(offset.x * direction.y - offset.y * direction.x);
        if (along > -batRadius && along < flight + batRadius && across < carryReach) {
            carried.push_back({along, &bat});
        }
    }
    std::sort(carried.begin(), carried.end(),
              [](const Carried& a, const Carried& b) { return a.along < b.along; });
    const sf::FloatRect wall = grown(*view.birdWall, batRadius);
    const float pentagramReach = view.pentagramRadius + batRadius - 2.f;
    int value = 0;
    for (const Carried& c : carried) {
        ++value;
        const bool mine = c.bat->follows == MatchView::Follows::me;
        ++result.bats;
        result.mine += mine ? 1 : 0;
        const sf::Vector2f start = c.bat->position;
        const auto entry = rayEntersBox(start, direction, wall);
        if (!entry) {
            continue;
        }
        const sf::Vector2f meets = start + direction * *entry;
        if (length(meets - me) > view.knifeRange - 5.f) {
            continue;
        }
        int points = value;
        if (view.pentagramShown) {
            // Where the pentagram is by the time the bat flies past it.
            const float flies = (c.along + *entry) / knifeSpeed;
            const sf::Vector2f pentagram = view.pentagram + view.pentagramVelocity * flies;
            if (segmentDistance(pentagram, start, meets) < pentagramReach) {
                points *= 3;
            }
        }
        ++result.delivered;
        result.mineDelivered += mine ? 1 : 0;
        result.points += points;
    }
    return result;
}

MatchBot::Throw MatchBot::bestThrow(const Scene& scene, bool spareMine) const {
    const MatchView& view = *scene.view;
    std::vector<sf::Vector2f> directions;
    directions.push_back(unit(scene.lane - view.me));
    for (const Bat& bat : view.freeBats) {
        const sf::Vector2f toBat = bat.position - view.me;
        if (length(toBat) < view.knifeRange && length(toBat) > 1.f) {
            directions.push_back(unit(toBat));
        }
    }
    Throw best;
    int bestWorth = 0;
    for (sf::Vector2f direction : directions) {
        const Throw option = judge(view, direction);
        // While it gathers, its own followers are worth more kept than spent.
        const int worth = spareMine ? option.points - 3 * option.mine : option.points;
        if (worth > bestWorth) {
            bestWorth = worth;
            best = option;
        }
    }
    return best;
}

void MatchBot::watchBatsComeOut(const MatchView& view) {
    for (const Bat& bat : view.freeBats) {
        if (bat.id > newestBat_) {
            newestBat_ = bat.id;
            batsComeOut_ = bat.position;
        }
    }
}

MatchBot::Scene MatchBot::sceneOf(const MatchView& view) const {
    Scene scene;
    scene.view = &view;
    scene.wall = *view.birdWall;
    const sf::FloatRect& wall = scene.wall;
    const sf::Vector2f centre(wall.left + wall.width / 2, wall.top + wall.height / 2);
    const sf::Vector2f middle(playArea.left + playArea.width / 2,
                              playArea.top + playArea.height / 2);
    // A long wall is met across its long side, from the arena's middle.
    const bool wide = wall.width >= wall.height;
    if (wide) {
        scene.away = {0.f, middle.y > centre.y ? 1.f : -1.f};
    } else {
        scene.away = {middle.x > centre.x ? 1.f : -1.f, 0.f};
    }
    const float face = wide ? (scene.away.y > 0 ? wall.top + wall.height : wall.top)
                            : (scene.away.x > 0 ? wall.left + wall.width : wall.left);
    const auto at = [&](float along) {
        return wide ? sf::Vector2f(along, face) : sf::Vector2f(face, along);
    };
    const float low = wide ? wall.left : wall.top;
    const float span = wide ? wall.width : wall.height;
    const float mine = wide ? view.me.x : view.me.y;
    // Over the pentagram while it is near the wall (each bat then counts
    // three times); else the clear lane nearest to the bot.
    const sf::Vector2f pentagram = view.pentagram;
    const float pentagramAlong = wide ? pentagram.x : pentagram.y;
    const float pentagramOff = std::fabs((wide ? pentagram.y : pentagram.x) - face);
    if (view.pentagramShown && pentagramOff < view.pentagramRadius + 120.f &&
        pentagramAlong > low && pentagramAlong < low + span) {
        scene.lane = at(pentagramAlong);
    } else {
        float bestCost = std::numeric_limits<float>::max();
        scene.lane = at(low + span / 2);
        for (float along = low + 90.f; along <= low + span - 90.f; along += 40.f) {
            const sf::Vector2f lane = at(along);
            const sf::Vector2f near = lane + scene.away * 20.f;
            const sf::Vector2f far = clampToArea(lane + scene.away * laneFar);
            const float cost = std::fabs(along - mine) + (pathClear(view, near, far) ? 0.f : 1e5f);
            if (cost < bestCost) {
                bestCost = cost;
                scene.lane = lane;
            }
        }
    }
    for (const Bat& bat : view.freeBats) {
        scene.followers += bat.follows == MatchView::Follows::me ? 1 : 0;
    }
    return scene;
}

const MatchView::Bat* MatchBot::chooseBat(const Scene& scene, int otherTarget) const {
    const MatchView& view = *scene.view;
    const sf::Vector2f laneStart = scene.lane + scene.away * laneNear;
    const Bat* best = nullptr;
    float bestCost = std::numeric_limits<float>::max();
    for (const Bat& bat : view.freeBats) {
        if (bat.id == otherTarget || bat.follows != MatchView::Follows::nobody) {
            continue;
        }
        const float mine = length(bat.position - view.me);
        float theirs = std::numeric_limits<float>::max();
        for (sf::Vector2f other : view.others) {
            theirs = std::min(theirs, length(bat.position - other));
        }
        // One nearer to the other player will follow that one first.
        const float cost =
            mine + (theirs < mine ? 400.f : 0.f) + 0.3f * length(bat.position - laneStart);
        if (cost < bestCost) {
            bestCost = cost;
            best = &bat;
        }
    }
    return best;
}

sf::Vector2f MatchBot::walkGoal(const Scene& scene, int otherTarget) {
    const MatchView& view = *scene.view;
    const float now = view.seconds;
    const sf::Vector2f laneStart = clampToArea(scene.lane + scene.away * laneNear);
    const sf::Vector2f laneEnd = clampToArea(scene.lane + scene.away * laneFar);
    // The other player near throws at them: better spent now than lost.
    bool pressed = false;
    for (sf::Vector2f other : view.others) {
        pressed = pressed || length(other - view.me) < pressedDistance;
    }
    // A swarm that stopped growing goes as it is.
    if (scene.followers > followersSeen_) {
        grewAt_ = now;
    }
    followersSeen_ = scene.followers;
    const bool stale = scene.followers > 0 && now - grewAt_ > patience;
    const bool lining =
        level_.swarm > 0 && (scene.followers >= level_.swarm || stale ||
                             (pressed && scene.followers >= level_.swarm / 2) ||
                             (view.secondsLeft < lastSeconds + 4.f && scene.followers >= 2));
    if (phase_ == Phase::gather && lining) {
        phase_ = Phase::toLane;
        phaseUntil_ = now + 6.f;
    }
    if (phase_ != Phase::gather && scene.followers == 0) {
        phase_ = Phase::gather;
    }
    drawnOut_ = false;
    if (phase_ == Phase::toLane) {
        if (length(laneStart - view.me) < arrived * 2 || now >= phaseUntil_) {
            phase_ = Phase::draw;
            phaseUntil_ = now + 4.f;
        } else {
            targetId_ = -1;
            return laneStart;
        }
    }
    if (phase_ == Phase::draw) {
        targetId_ = -1;
        drawnOut_ = length(laneEnd - view.me) < arrived * 2 || now >= phaseUntil_;
        return laneEnd;
    }
    // Keep one target for a while, so the bot does not dither between bats.
    const Bat* target = nullptr;
    for (const Bat& bat : view.freeBats) {
        if (bat.id == targetId_ && bat.follows == MatchView::Follows::nobody) {
            target = &bat;
        }
    }
    if (!target || now >= retargetAt_) {
        target = chooseBat(scene, otherTarget);
        targetId_ = target ? target->id : -1;
        retargetAt_ = now + 2.f;
    }
    if (target && (level_.swarm == 0 || length(target->position - view.me) < 250.f)) {
        return target->position;
    }
    // New bats follow whoever stands nearest where they come out.
    if (level_.swarm > 0 && batsComeOut_) {
        return *batsComeOut_;
    }
    return target ? target->position : laneStart;
}

bool MatchBot::wantsThrow(const Scene& scene, const Throw& best) {
    if (best.points <= 0) {
        return false;
    }
    if (scene.view->secondsLeft < lastSeconds) {
        return true;
    }
    if (phase_ == Phase::draw) {
        const int wanted = static_cast<int>(std::ceil(lineShare * scene.followers));
        if (best.mineDelivered >= wanted || drawnOut_) {
            phase_ = Phase::gather;
            return true;
        }
        return false;
    }
    return best.points >= level_.leastPoints;
}

MatchBot::Intent MatchBot::decide(const MatchView& view, int otherTarget) {
    // A slow bot keeps holding what it chose until its reaction time is up.
    if (view.seconds < nextDecisionAt_) {
        return held_;
    }
    nextDecisionAt_ = view.seconds + level_.reactionSeconds;
    if (!view.birdWall) {
        held_ = Intent();
        return held_;
    }
    watchBatsComeOut(view);
    held_ = decideNow(sceneOf(view), otherTarget);
    return held_;
}

sf::Vector2f MatchBot::strayAim(sf::Vector2f aim) {
    if (level_.aimErrorDegrees <= 0.f) {
        return aim;
    }
    const float radians =
        random_.uniform(-level_.aimErrorDegrees, level_.aimErrorDegrees) * 3.14159265f / 180.f;
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    return {aim.x * c - aim.y * s, aim.x * s + aim.y * c};
}

MatchBot::Intent MatchBot::decideNow(const Scene& scene, int otherTarget) {
    Intent intent;
    const MatchView& view = *scene.view;
    const float now = view.seconds;
    const sf::Vector2f goal = wayRound(view, walkGoal(scene, otherTarget));
    const sf::Vector2f toGoal = goal - view.me;
    if (length(toGoal) > arrived) {
        const sf::Vector2f walk = stickDirection(toGoal);
        intent.moveX = walk.x;
        intent.moveY = walk.y;
    }
    // Dash now and then across long distances while gathering, when the dash is ready.
    if (phase_ == Phase::gather && now >= nextDashAt_ && length(toGoal) > 300.f &&
        view.dashCooldown < 1.f) {
        intent.dash = true;
        nextDashAt_ = now + random_.uniform(5.f, 10.f);
    }
    const bool gathering = phase_ == Phase::gather && level_.swarm > 0;
    const Throw best = bestThrow(scene, gathering && view.secondsLeft >= lastSeconds);
    // A throw is a new press: let go for a frame between throws.
    const bool ready = view.throwReady && !throwHeld_ && now >= nextThrowAt_;
    intent.throwKnife = ready && wantsThrow(scene, best);
    throwHeld_ = intent.throwKnife;
    // Aimed at the best throw, else along the lane, as a thumb would hold it ready.
    const sf::Vector2f aim =
        strayAim(best.points > 0 ? best.direction : unit(scene.lane - view.me));
    intent.aimX = aim.x;
    intent.aimY = aim.y;
    if (intent.throwKnife) {
        nextThrowAt_ = now + level_.throwPauseSeconds;
    }
    return intent;
}
