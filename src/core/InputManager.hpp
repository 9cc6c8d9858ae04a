#pragma once

#include <SFML/System/Vector2.hpp>
#include <array>
#include <map>
#include <memory>
#include <set>

#include "core/GamepadBackend.hpp"
#include "core/InputSlot.hpp"
#include "core/KeyboardLayout.hpp"

// Keyboard and mouse state fed by window events, kept for this frame and the
// last one so that code can ask whether a key went down in this frame; and
// the two player slots, each holding the device one player plays with: a
// gamepad, a keyboard player or the computer.
class InputManager {
public:
    static constexpr int slotCount = 2;

    static InputManager& instance();

    // True in the one frame in which the key went down, also when it was let
    // go again before that frame read it: a quick tap is not lost.
    bool keyPressed(int key) const;
    void onKeyPressed(int key);
    // A key that was never pressed is not added.
    void onKeyReleased(int key);
    bool keyDown(int key) const;
    // True while any key or mouse button is held.
    bool anythingDown() const;
    // Keys and mouse buttons: this frame's state becomes the previous one.
    void snapshotKeys();
    // Everything let go, as when the window loses the focus and its key
    // releases go elsewhere.
    void releaseAll();

    // point: where the pointer is, in the picture's coordinates.
    void onMouseMoved(sf::Vector2f point);
    void onMouseButtonPressed(int button);
    void onMouseButtonReleased(int button);
    bool mousePressed(int button) const;
    bool mouseDown(int button) const;
    sf::Vector2f pointer() const { return pointer_; }
    // True when the mouse moved since the last snapshot.
    bool pointerMoved() const { return pointerMoved_; }

    InputSlot& slot(int index) { return slots_.at(static_cast<std::size_t>(index)); }
    const InputSlot& slot(int index) const { return slots_.at(static_cast<std::size_t>(index)); }
    // Empties the slots whose device went away, then gives each empty slot,
    // player 1's first, the longest-connected mapped pad that no slot holds
    // and that did not leave its slot. A pad without a mapping is reported
    // once and never takes a slot.
    void bindPads();
    // Seats the device in the first free slot and returns the slot's index,
    // or -1 when none is free. Buttons held as it joins are not new presses.
    int join(std::unique_ptr<InputDevice> device);
    // Seats the device in the slot, which is empty, as join would.
    void seatAt(int slot, std::unique_ptr<InputDevice> device);
    // True when a slot holds the device's pad or keyboard player (as this
    // object or another).
    bool holdsSame(const InputDevice& device) const;
    // Empties the slot; a pad that leaves takes no slot by itself again
    // until it presses confirm (see admitNewcomers).
    void leave(int slot);
    // Every device that holds no slot and pressed confirm in this frame (a
    // pad's South button, Enter, Space or a left click for the keyboard and
    // mouse, Right Ctrl or keypad 0 for the arrow-keys player) takes the next
    // free slot, else one held by a device that yields it. Returns how many
    // joined.
    int admitNewcomers();
    // The confirm buttons unseated pads hold now are no new presses for the
    // next admitNewcomers: a screen calls it as it opens.
    void ignoreHeldPadConfirms();
    // Every seated device whose leave button went down in this frame leaves.
    // Returns how many left.
    int releaseLeavers();
    // Slots held by keyboard players.
    int keyboardsSeated() const;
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
    bool holdsKeyboard(const KeyboardLayout& layout) const;
    void reportUnmapped(const PadInfo& pad);
    // Buttons held as the device takes the slot are not new presses.
    // The device shows its player's colour where it has a light.
    void seat(InputSlot& place, std::unique_ptr<InputDevice> device);
    // Empties the slot; its device's light goes dark.
    void vacate(InputSlot& place);
    // The slot a joining device takes, or null.
    InputSlot* seatFor();
    void admitPads(int& joined);
    void admitKeyboard(const KeyboardLayout& layout, int& joined);

    std::array<InputSlot, slotCount> slots_{InputSlot(0), InputSlot(1)};
    int slotsHandedOut_ = 0;
    std::vector<PadInfo> unmapped_;
    // Pads already reported, so binding every frame does not flood the console.
    std::set<PadId> reported_;
    // Pads that left their slot and wait for a confirm press to join again.
    std::set<PadId> benched_;
    // Unseated pads' confirm buttons as the last admitNewcomers saw them.
    std::map<PadId, bool> padConfirmDown_;
    // Keys and mouse buttons pressed since the last snapshot.
    std::set<int> keysPressed_;
    std::set<int> buttonsPressed_;
    std::map<int, bool> mouseButtons_;
    std::map<int, bool> previousMouseButtons_;
    sf::Vector2f pointer_;
    bool pointerMoved_ = false;
};
