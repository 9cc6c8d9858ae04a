#pragma once

#include <array>
#include <map>
#include <set>

#include "core/GamepadBackend.hpp"
#include "core/InputSlot.hpp"

// Keyboard state fed by window events, kept for this frame and the last one
// so that code can ask whether a key went down in this frame; and the two
// player slots, each holding the device (a gamepad) one player plays with.
class InputManager {
public:
    static constexpr int slotCount = 2;

    static InputManager& instance();

    // True in the one frame in which the key went down.
    bool keyPressed(int key) const;
    void onKeyPressed(int key);
    // A key that was never pressed is not added.
    void onKeyReleased(int key);
    void snapshotKeys();

    InputSlot& slot(int index) { return slots_.at(static_cast<std::size_t>(index)); }
    const InputSlot& slot(int index) const { return slots_.at(static_cast<std::size_t>(index)); }
    // Seats the device in the first free slot, polled once and with its
    // buttons snapshot, so what it already holds is no new press. Returns the
    // slot's index, or -1 (the device dropped) when every slot is taken.
    int join(std::unique_ptr<InputDevice> device);
    // Empties the slot.
    void leave(int slot);
    // Empties the slots whose device went away, then gives each empty slot,
    // player 1's first, the longest-connected mapped pad that no slot holds.
    // A pad without a mapping is reported once and never takes a slot.
    void bindPads();
    // For the level's players, in the order they are built: binds the pads,
    // then hands out player 1's slot, then player 2's; null after that.
    InputSlot* takeSlot();
    // The next takeSlot hands out player 1's slot again; the pads stay.
    void rewindSlots() { slotsHandedOut_ = 0; }
    // Every slot empty, and the next takeSlot hands out player 1's again.
    void clearControllers();
    // True while a slot holds a device.
    bool anyBound() const;
    // Connected pads without a mapping, as the last bindPads saw them.
    const std::vector<PadInfo>& unmappedPads() const { return unmapped_; }

    // Reads the pads, then every bound device's buttons.
    void pollControllers();
    void snapshotControllerButtons();

    void reset();

    std::map<int, bool> previousKeys;
    std::map<int, bool> currentKeys;

private:
    InputManager() = default;
    bool holds(PadId pad) const;
    void reportUnmapped(const PadInfo& pad);

    std::array<InputSlot, slotCount> slots_{InputSlot(0), InputSlot(1)};
    int slotsHandedOut_ = 0;
    std::vector<PadInfo> unmapped_;
    // Pads already reported, so binding every frame does not flood the console.
    std::set<PadId> reported_;
};
