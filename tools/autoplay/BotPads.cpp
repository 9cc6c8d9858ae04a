/*
 * Keeps the virtual pads in one list and turns a bot's intent into the controls of the pad whose
 * id matches. Callers refer to pads by id, since list positions shift when one is unplugged.
 */
#include "BotPads.hpp"

#include <algorithm>

BotPads::BotPads(const std::vector<std::string>& layouts) {
    for (const std::string& key : layouts) {
        plug(key);
    }
}

PadId BotPads::plug(const std::string& layout) {
    pads.push_back(std::make_unique<VirtualPad>(padLayout(layout)));
    pads.back()->addMapping();
    return pads.back()->id();
}

std::string BotPads::unplug(PadId pad) {
    auto found = std::find_if(pads.begin(), pads.end(),
                              [pad](const auto& virtualPad) { return virtualPad->id() == pad; });
    if (found == pads.end()) {
        return "";
    }
    // The key is copied first because the erase destroys the pad it is read from.
    const std::string key = (*found)->layout().key;
    pads.erase(found);
    return key;
}

std::vector<PadId> BotPads::mapped() const {
    std::vector<PadId> ids;
    for (const auto& pad : pads) {
        // Pads of the "generic" layout are left out, although plug calls addMapping on them too.
        if (pad->layout().key != "generic") {
            ids.push_back(pad->id());
        }
    }
    return ids;
}

void BotPads::send() {
    for (auto& pad : pads) {
        pad->send();
    }
}

void BotPads::releaseAll() {
    for (auto& pad : pads) {
        pad->releaseAll();
    }
}

void BotPads::hold(PadId id, const MatchBot::Intent& intent, bool confirm) {
    for (auto& pad : pads) {
        if (pad->id() != id) {
            continue;
        }
        // Every call sets all these controls, so a false or zero wish lets go of what the previous
        // call held.
        pad->setStick(PadAxis::LeftX, intent.moveX);
        pad->setStick(PadAxis::LeftY, intent.moveY);
        pad->setStick(PadAxis::RightX, intent.aimX);
        pad->setStick(PadAxis::RightY, intent.aimY);
        pad->press(PadButton::South, confirm);
        pad->setTrigger(PadAxis::TriggerRight, intent.throwKnife ? 1.f : 0.f);
        pad->setTrigger(PadAxis::TriggerLeft, intent.dash ? 1.f : 0.f);
        pad->send();
    }
}
