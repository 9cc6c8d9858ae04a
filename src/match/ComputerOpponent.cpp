#include "match/ComputerOpponent.hpp"

#include <algorithm>

#include "actors/IMatchEvents.hpp"
#include "actors/Player.hpp"
#include "core/Application.hpp"
#include "core/InputSlot.hpp"
#include "core/LogicalControls.hpp"
#include "core/StateManager.hpp"
#include "core/TimerManager.hpp"
#include "match/SceneView.hpp"
#include "scene/GameObject.hpp"
#include "scene/GameObjectManager.hpp"

namespace {

bool holds(const Player& player, const InputDevice& device) {
    return player.input != nullptr && player.input->device.get() == &device;
}

}  // namespace

ComputerOpponent::ComputerOpponent(ComputerLevel level, std::uint32_t seed)
    : level_(std::move(level)), seed_(seed) {}

void ComputerOpponent::poll() {
    // The simulation's time, so it plays the same at any display rate.
    const sf::Time now = TimerManager::instance().now();
    const float elapsed = std::min(now - lastPoll_, Application::maxFrameTime()).asSeconds();
    lastPoll_ = now;
    hold(MatchBot::Intent());
    Player* player = drivenPlayer();
    if (player == nullptr) {
        bot_.reset();
        return;
    }
    const State* screen = StateManager::instance().current;
    if (screen != nullptr && screen->holdsWorld()) {
        return;
    }
    // A match started over (a rematch) starts from the seed again too.
    const int match = IMatchEvents::currentMatchNumber();
    if (!bot_ || match != botMatch_) {
        bot_.emplace(seed_, level_);
        botMatch_ = match;
        playedSeconds_ = 0.f;
    } else {
        playedSeconds_ += elapsed;
    }
    hold(bot_->decide(sceneView(*player->gameObject, playedSeconds_),
                      otherComputersTarget(*player)));
}

Player* ComputerOpponent::drivenPlayer() const {
    for (const auto& object : GameObjectManager::instance().objects) {
        Player* player = object->getComponent<Player>();
        if (player != nullptr && holds(*player, *this)) {
            return player;
        }
    }
    return nullptr;
}

int ComputerOpponent::otherComputersTarget(const Player& mine) const {
    for (const auto& object : GameObjectManager::instance().objects) {
        const Player* player = object->getComponent<Player>();
        if (player == nullptr || player == &mine || player->input == nullptr) {
            continue;
        }
        if (const auto* other =
                dynamic_cast<const ComputerOpponent*>(player->input->device.get())) {
            return other->targetId();
        }
    }
    return -1;
}

void ComputerOpponent::hold(const MatchBot::Intent& intent) {
    const auto stick = [](float value) {
        return std::clamp(value, -1.f, 1.f) * controls::axisRange;
    };
    axes_[controls::moveXAxis] = stick(intent.moveX);
    axes_[controls::moveYAxis] = stick(intent.moveY);
    axes_[controls::aimXAxis] = stick(intent.aimX);
    axes_[controls::aimYAxis] = stick(intent.aimY);
    buttons_.set(controls::throwButton, intent.throwKnife);
    buttons_.set(controls::dashButton, intent.dash);
}

float ComputerOpponent::axisPosition(int axis) const {
    auto found = axes_.find(axis);
    return found != axes_.end() ? found->second : 0.f;
}
