/*
 * Keeps the connected pads in the order they were plugged in, each with entries for only the
 * buttons and axes a test has set. Button and axis queries answer "at rest" for a pad that is
 * missing or unmapped, while the setters throw for a missing one, so a mistake in a test's script
 * shows at once.
 */
#include "support/FakeGamepadBackend.hpp"

#include <algorithm>
#include <stdexcept>

const FakeGamepadBackend::Pad* FakeGamepadBackend::find(PadId pad) const {
    for (const Pad& p : pads_) {
        if (p.info.id == pad) {
            return &p;
        }
    }
    return nullptr;
}

FakeGamepadBackend::Pad& FakeGamepadBackend::at(PadId pad) {
    const Pad* found = find(pad);
    if (found == nullptr) {
        throw std::out_of_range("the fake pad " + std::to_string(pad) + " is not connected");
    }
    // The cast is allowed because this method is not const, so the pads it searches are not const
    // objects.
    return const_cast<Pad&>(*found);
}

std::vector<PadInfo> FakeGamepadBackend::pads() const {
    std::vector<PadInfo> infos;
    for (const Pad& p : pads_) {
        infos.push_back(p.info);
    }
    return infos;
}

bool FakeGamepadBackend::isButtonPressed(PadId pad, PadButton button) const {
    const Pad* p = find(pad);
    if (p == nullptr || !p->info.mapped) {
        return false;
    }
    auto found = p->buttons.find(button);
    return found != p->buttons.end() && found->second;
}

float FakeGamepadBackend::axisPosition(PadId pad, PadAxis axis) const {
    const Pad* p = find(pad);
    if (p == nullptr || !p->info.mapped) {
        return 0.f;
    }
    auto found = p->axes.find(axis);
    return found != p->axes.end() ? found->second : 0.f;
}

void FakeGamepadBackend::connect(PadId pad, const std::string& name, bool mapped) {
    // Connecting an id again drops the old pad with its state, so ids stay unique and the new pad
    // comes last.
    disconnect(pad);
    pads_.push_back(Pad{PadInfo{pad, name, mapped}, {}, {}});
}

void FakeGamepadBackend::disconnect(PadId pad) {
    pads_.erase(std::remove_if(pads_.begin(), pads_.end(),
                               [pad](const Pad& p) { return p.info.id == pad; }),
                pads_.end());
}

void FakeGamepadBackend::setButton(PadId pad, PadButton button, bool down) {
    at(pad).buttons[button] = down;
}

void FakeGamepadBackend::setAxis(PadId pad, PadAxis axis, float position) {
    at(pad).axes[axis] = position;
}
