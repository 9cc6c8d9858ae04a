#include "match/MatchBot.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The knife leaves the bird behind this much before its end.
constexpr float knifeShortfall = 20.f;
// How far behind its bird a bot stands to throw.
constexpr float throwDistance = 140.f;
constexpr float arrived = 14.f;
constexpr float pentagramRadius = 76.f;
// Where the birds fly, so the bots do not try to stand in walls.
const sf::FloatRect playArea(220.f, 220.f, 1480.f, 640.f);

float length(sf::Vector2f v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}

sf::Vector2f unit(sf::Vector2f v) {
    const float l = length(v);
    return l > 0.f ? v / l : sf::Vector2f(0.f, 0.f);
}

sf::Vector2f clampToArea(sf::Vector2f p) {
    return {std::clamp(p.x, playArea.left, playArea.left + playArea.width),
            std::clamp(p.y, playArea.top, playArea.top + playArea.height)};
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

}  // namespace

MatchBot::MatchBot(std::uint32_t seed, ComputerLevel level)
    : level_(std::move(level)), random_(seed) {}

const MatchView::Bat* MatchBot::chooseBird(const Scene& scene, int otherTarget) const {
    const sf::Vector2f me = scene.view->me;
    const Bat* best = nullptr;
    float bestCost = std::numeric_limits<float>::max();
    for (const Bat& bat : scene.view->freeBats) {
        if (bat.id == otherTarget) {
            continue;
        }
        const float toWall = length(bat.position - scene.wallCentre);
        // Birds the wall is in reach of come first; the rest may still follow
        // the bot there.
        const float cost = length(bat.position - me) +
                           (toWall > scene.deliverableDistance ? 600.f : 0.f) + toWall * 0.3f;
        if (cost < bestCost) {
            bestCost = cost;
            best = &bat;
        }
    }
    return best;
}

// Where a bat should meet the wall: above the pentagram while it is out near
// the wall (a bat that touches both at once counts three times), else the middle.
sf::Vector2f MatchBot::wallTarget(const Scene& scene) const {
    if (pentagramLane(scene)) {
        return {scene.view->pentagram.x, scene.wall.top + scene.wall.height};
    }
    return scene.wallCentre;
}

bool MatchBot::pentagramLane(const Scene& scene) const {
    const sf::Vector2f pentagram = scene.view->pentagram;
    return scene.view->pentagramShown && pentagram.x > scene.wall.left &&
           pentagram.x < scene.wall.left + scene.wall.width &&
           length(pentagram - scene.wallCentre) < scene.deliverableDistance;
}

sf::Vector2f MatchBot::standPoint(const Scene& scene, sf::Vector2f bird) const {
    const sf::Vector2f through = wallTarget(scene);
    sf::Vector2f away = unit(bird - through);
    if (away == sf::Vector2f(0.f, 0.f)) {
        away = unit(bird - scene.wallCentre);
    }
    sf::Vector2f point = bird + away * throwDistance;
    // Out of range from there: come closer to the wall along the same line.
    const float reach = length(point - scene.wallCentre);
    if (reach > scene.knifeRange - 30.f) {
        point = scene.wallCentre + unit(point - scene.wallCentre) * (scene.knifeRange - 30.f);
    }
    return clampToArea(point);
}

bool MatchBot::lineHitsWall(const Scene& scene, sf::Vector2f from, sf::Vector2f direction,
                            float minDistance) const {
    sf::FloatRect target = scene.wall;
    const float margin = 12.f;
    target.left -= margin;
    target.top -= margin;
    target.width += 2 * margin;
    target.height += 2 * margin;
    auto distance = rayEntersBox(from, direction, target);
    if (!distance || *distance <= minDistance || *distance >= scene.knifeRange) {
        return false;
    }
    if (!pentagramLane(scene)) {
        return true;
    }
    // In the lane, only throws that meet the wall over the pentagram.
    const sf::Vector2f meets = from + direction * *distance;
    return std::fabs(meets.x - scene.view->pentagram.x) < pentagramRadius * 0.6f;
}

const MatchView::Bat* MatchBot::throwableBird(const Scene& scene) const {
    const sf::Vector2f me = scene.view->me;
    for (const Bat& bat : scene.view->freeBats) {
        const sf::Vector2f toBird = bat.position - me;
        const float distance = length(toBird);
        if (distance > 320.f || distance < 20.f) {
            continue;
        }
        if (lineHitsWall(scene, me, unit(toBird), distance)) {
            return &bat;
        }
    }
    return nullptr;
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
    Scene scene;
    scene.view = &view;
    scene.wall = *view.birdWall;
    scene.wallCentre = {scene.wall.left + scene.wall.width / 2,
                        scene.wall.top + scene.wall.height / 2};
    scene.knifeRange = view.knifeRange - knifeShortfall;
    scene.deliverableDistance = scene.knifeRange - throwDistance - 20.f;
    held_ = decideNow(scene, otherTarget);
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
    const float matchSeconds = view.seconds;
    const sf::Vector2f me = view.me;

    // Keep one target for a while, so the bot does not dither between birds.
    const Bat* target = nullptr;
    for (const Bat& bat : view.freeBats) {
        if (bat.id == targetId_) {
            target = &bat;
        }
    }
    if (!target || matchSeconds >= retargetAt_) {
        target = chooseBird(scene, otherTarget);
        targetId_ = target ? target->id : -1;
        retargetAt_ = matchSeconds + 2.f;
    }

    sf::Vector2f goal;
    if (target) {
        goal = standPoint(scene, target->position);
    } else {
        // Nothing to hunt: wander near the wall, where birds end up carried.
        if (matchSeconds >= roamUntil_) {
            const float a = random_.uniform(0.f, 6.2831853f);
            roamPoint_ =
                clampToArea(scene.wallCentre + sf::Vector2f(std::cos(a), std::sin(a)) * 380.f);
            roamUntil_ = matchSeconds + 3.f;
        }
        goal = roamPoint_;
    }
    const sf::Vector2f toGoal = goal - me;
    if (length(toGoal) > arrived) {
        const sf::Vector2f walk = unit(toGoal);
        intent.moveX = walk.x;
        intent.moveY = walk.y;
    }

    // Dash now and then across long distances, when the dash is ready.
    if (matchSeconds >= nextDashAt_ && length(toGoal) > 300.f && view.dashCooldown < 1.f) {
        intent.dash = true;
        nextDashAt_ = matchSeconds + random_.uniform(5.f, 10.f);
    }

    // Aim at whatever can be carried into the wall from here; else at the target.
    const Bat* shot = throwableBird(scene);
    const Bat* aimed = shot ? shot : target;
    if (aimed) {
        const sf::Vector2f aim = strayAim(unit(aimed->position - me));
        intent.aimX = aim.x;
        intent.aimY = aim.y;
    }
    // A throw is a new press: let go for a frame between throws.
    intent.throwKnife = shot && view.throwReady && !throwHeld_ && matchSeconds >= nextThrowAt_;
    throwHeld_ = intent.throwKnife;
    if (intent.throwKnife) {
        nextThrowAt_ = matchSeconds + level_.throwPauseSeconds;
    }
    return intent;
}
