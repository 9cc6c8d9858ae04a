/*
 * Builds both keyboard players' layouts from the keys they chose plus fixed keys and mouse
 * buttons. The bindings and the layouts made from them are two function-local statics, and bind()
 * is what keeps them in step: it stores the new keys, then makes the layouts again. refusal()
 * tests a key against layouts built for the purpose, so asking changes nothing. It is a separate
 * step from bind(), which takes its keys unchecked.
 */
#include "core/KeyboardLayout.hpp"

#include <algorithm>
#include <stdexcept>

#include "core/KeyNames.hpp"
#include "core/LogicalControls.hpp"

using Key = sf::Keyboard::Key;
using Button = sf::Mouse::Button;

namespace {

std::size_t index(KeyAction action) {
    return static_cast<std::size_t>(action);
}

void checkPlayer(int player) {
    if (player < 0 || player >= KeyboardLayout::keyboardPlayers) {
        throw std::out_of_range("no keyboard player " + std::to_string(player));
    }
}

// The key, unless it is none.
std::vector<Key> chosen(Key key) {
    return key == Key::Unknown ? std::vector<Key>{} : std::vector<Key>{key};
}

// The extra key stays even when the chosen one is none, so the action keeps at least one key.
std::vector<Key> chosen(Key key, Key extra) {
    std::vector<Key> keys = chosen(key);
    keys.push_back(extra);
    return keys;
}

// An unbound walking key keeps its entry as Unknown, unlike the button keys, which chosen() leaves
// out.
std::vector<KeyboardLayout::KeyDirection> walking(const KeyBindings& keys) {
    return {{keys[index(KeyAction::up)], 0, -1},
            {keys[index(KeyAction::left)], -1, 0},
            {keys[index(KeyAction::down)], 0, 1},
            {keys[index(KeyAction::right)], 1, 0}};
}

KeyboardLayout mouseLayout(const KeyBindings& own, const KeyBindings& other) {
    // The arrow keys aim while alone: they are the other player's walking keys.
    return {"keyboard and mouse",
            walking(own),
            walking(other),
            true,
            true,
            {{controls::confirmButton, {Key::Enter, Key::Space}, {Button::Left}},
             {controls::throwButton, chosen(own[index(KeyAction::throwing)]), {Button::Left}},
             {controls::dashButton, chosen(own[index(KeyAction::dash)]), {Button::Right}},
             {controls::leaveButton, {Key::BackSpace}, {}}}};
}

// The throw key feeds two logical buttons, so one press both confirms and throws; which one counts
// is up to the reader.
KeyboardLayout arrowLayout(const KeyBindings& own) {
    const Key throwKey = own[index(KeyAction::throwing)];
    return {"keyboard, arrow keys",
            walking(own),
            {{Key::I, 0, -1},
             {Key::J, -1, 0},
             {Key::K, 0, 1},
             {Key::L, 1, 0},
             {Key::Numpad8, 0, -1},
             {Key::Numpad4, -1, 0},
             {Key::Numpad2, 0, 1},
             {Key::Numpad5, 0, 1},
             {Key::Numpad6, 1, 0},
             {Key::Numpad7, -1, -1},
             {Key::Numpad9, 1, -1},
             {Key::Numpad1, -1, 1},
             {Key::Numpad3, 1, 1}},
            false,
            false,
            {{controls::confirmButton, chosen(throwKey, Key::Numpad0), {}},
             {controls::throwButton, chosen(throwKey, Key::Numpad0), {}},
             {controls::dashButton, chosen(own[index(KeyAction::dash)], Key::Add), {}},
             {controls::leaveButton, {Key::Delete}, {}}}};
}

// Made on the first call, so it is ready whichever code asks first.
std::array<KeyBindings, KeyboardLayout::keyboardPlayers>& chosenBindings() {
    static std::array<KeyBindings, KeyboardLayout::keyboardPlayers> bindings = {
        KeyboardLayout::defaultBindings(0), KeyboardLayout::defaultBindings(1)};
    return bindings;
}

// Player 0's layout needs both sets of keys, because it aims with player 1's walking keys; player
// 1's needs only its own.
KeyboardLayout makeLayout(int player, const std::array<KeyBindings, 2>& bindings) {
    return player == 0 ? mouseLayout(bindings[0], bindings[1]) : arrowLayout(bindings[1]);
}

// Reads the bindings once, on the first call; later changes arrive only through bind().
std::array<KeyboardLayout, KeyboardLayout::keyboardPlayers>& layouts() {
    static std::array<KeyboardLayout, KeyboardLayout::keyboardPlayers> made = {
        makeLayout(0, chosenBindings()), makeLayout(1, chosenBindings())};
    return made;
}

}  // namespace

const KeyboardLayout& KeyboardLayout::withMouse() {
    return layouts()[0];
}

const KeyboardLayout& KeyboardLayout::arrowKeys() {
    return layouts()[1];
}

const KeyboardLayout& KeyboardLayout::ofPlayer(int player) {
    checkPlayer(player);
    return layouts()[static_cast<std::size_t>(player)];
}

KeyBindings KeyboardLayout::defaultBindings(int player) {
    checkPlayer(player);
    if (player == 0) {
        // Space throws too, so that the keyboard alone can play; the other
        // player's keys are all on the right-hand side.
        return {Key::W, Key::A, Key::S, Key::D, Key::Space, Key::LShift};
    }
    return {Key::Up, Key::Left, Key::Down, Key::Right, Key::RControl, Key::RShift};
}

const KeyBindings& KeyboardLayout::bindings(int player) {
    checkPlayer(player);
    return chosenBindings()[static_cast<std::size_t>(player)];
}

// Both layouts are made again whichever player changed: new walking keys for player 1 are also new
// aim keys for player 0. References to a layout stay good, but references or iterators into its
// key lists do not survive this.
void KeyboardLayout::bind(int player, const KeyBindings& keys) {
    checkPlayer(player);
    auto& all = chosenBindings();
    all[static_cast<std::size_t>(player)] = keys;
    // Assigned in place: the seated devices hold references to the layouts.
    for (int each = 0; each < keyboardPlayers; ++each) {
        layouts()[static_cast<std::size_t>(each)] = makeLayout(each, all);
    }
}

bool KeyboardLayout::uses(Key key) const {
    const auto among = [key](const std::vector<KeyDirection>& keys) {
        return std::any_of(keys.begin(), keys.end(),
                           [key](const KeyDirection& entry) { return entry.key == key; });
    };
    // Shared aim keys do not count, or player 1 would be refused the arrow keys because player 0
    // aims with them.
    return among(walkKeys) || (!aimKeysShared && among(aimKeys)) ||
           std::any_of(buttons.begin(), buttons.end(), [key](const ButtonSource& source) {
               return std::find(source.keys.begin(), source.keys.end(), key) != source.keys.end();
           });
}

std::string KeyboardLayout::refusal(int player, KeyAction action, Key key) {
    return refusal(chosenBindings(), player, action, key);
}

std::string KeyboardLayout::refusal(const std::array<KeyBindings, keyboardPlayers>& bindings,
                                    int player, KeyAction action, Key key) {
    checkPlayer(player);
    const std::string name = KeyNames::name(key);
    if (key == Key::Escape || key == Key::F11) {
        return name + " is kept for the game itself";
    }
    const int other = 1 - player;
    if (makeLayout(other, bindings).uses(key)) {
        return name + " is player " + std::to_string(other + 1) + "'s key";
    }
    // The player's layout without the key being chosen now.
    auto without = bindings;
    // Taking the present key out lets a player choose again the key the action already has. An
    // Unknown walking key still has an entry, so none is refused for walking, while throw and dash
    // can go without a key.
    without[static_cast<std::size_t>(player)][index(action)] = Key::Unknown;
    KeyboardLayout own = makeLayout(player, without);
    if (action == KeyAction::throwing) {
        // Throwing and confirming never happen on one screen: a confirm key
        // may throw too, as Space does by default.
        for (ButtonSource& source : own.buttons) {
            // Only the confirm entry is emptied: player 0 may throw with Enter, but Backspace is
            // still refused, and so is keypad 0 for player 1, since it is also in the throw entry.
            if (source.logical == controls::confirmButton) {
                source.keys.clear();
            }
        }
    }
    if (own.uses(key)) {
        return name + " is already one of player " + std::to_string(player + 1) + "'s keys";
    }
    return "";
}

std::string KeyboardLayout::actionName(KeyAction action) {
    // In the order of KeyAction; an action without a name here would leave a null pointer, which
    // std::string cannot be made from.
    static const char* const names[keyActionCount] = {"Walk up",    "Walk left", "Walk down",
                                                      "Walk right", "Throw",     "Dash"};
    return names[index(action)];
}
