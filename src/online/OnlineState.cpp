/*
 * Runs the online screen: choosing to host or join, typing an address or a room code, waiting, the
 * lobby, and the text shown when a session is over. The view on screen is worked out afresh in
 * each update from the session's phase, the room and the last choice made here, and a change of
 * view rebuilds the widgets through show. Within a view, update takes seats first, then typing,
 * then the menu's choice, and refresh rewrites the texts that can change. OnlineMatch owns the
 * session and the room; this screen keeps the view, the typed text, the recent addresses and the
 * note, which must outlast a rebuild of the widgets.
 */
#include "online/OnlineState.hpp"

#include <SFML/Window/Keyboard.hpp>
#include <SFML/Window/Mouse.hpp>
#include <cctype>
#include <cmath>
#include <cstring>
#include <iostream>

#include "core/Application.hpp"
#include "core/InputManager.hpp"
#include "core/LogicalControls.hpp"
#include "core/StateManager.hpp"
#include "level/Arenas.hpp"
#include "lobby/RoomCode.hpp"
#include "online/OnlineMatch.hpp"
#include "rendezvous/RoomClient.hpp"
#include "scene/GameObjectManager.hpp"
#include "screens/ConfirmPress.hpp"
#include "screens/PictureScreen.hpp"
#include "screens/SeatCaption.hpp"
#include "settings/CurrentSettings.hpp"

namespace {

const sf::Color highlight(205, 8, 41, 255);
const sf::Color white(255, 255, 255, 255);
const sf::Color transparent(0, 0, 0, 0);
const sf::Color warning(255, 200, 80, 255);
const sf::Color fieldColour(30, 30, 40, 255);

constexpr float centreX = 960.f;
constexpr unsigned int titleTextSize = 64;
constexpr float titleTop = 110.f;
constexpr unsigned int lineTextSize = 36;
constexpr float linesTop = 250.f;
constexpr float lineSpacing = 56.f;
// refresh fills an array of three texts and matches it to these names by index, so a fourth line
// needs both to grow.
constexpr const char* lineNames[] = {"line0", "line1", "line2"};
constexpr unsigned int entryTextSize = 44;
constexpr float entriesTop = 470.f;
constexpr float entrySpacing = 62.f;
constexpr unsigned int fieldTextSize = 44;
constexpr float fieldTop = 440.f;
constexpr float fieldWidth = 1200.f;
// Between the field's frame and its text.
constexpr float fieldMargin = 10.f;
// Under the field in the join view.
constexpr float joinEntriesTop = 540.f;
constexpr float codeFieldWidth = 420.f;
// The room's code on the host's view, large enough to read out across a room.
constexpr unsigned int codeTextSize = 120;
constexpr float codeTop = 300.f;
// The host's lines under the code.
constexpr float roomLinesTop = 470.f;
constexpr float roomEntriesTop = 660.f;
// The on-screen keyboard's entries, then Join and Back.
constexpr int joinEntryOfCode = 4;
constexpr unsigned int noteTextSize = 32;
constexpr float noteTop = 940.f;
constexpr unsigned int hintTextSize = 28;
constexpr float hintTop = 1000.f;
// As the menu has them.
constexpr float seatTop = 880.f;
constexpr float seatMargin = 60.f;
constexpr unsigned int seatTextSize = 32;

std::string portText(std::uint16_t port) {
    return std::to_string(port);
}

// Puts ", " before each text but the first: "a" and "b" give "a, b", and an empty list gives an
// empty string.
std::string joined(const std::vector<std::string>& texts) {
    std::string text;
    for (const std::string& each : texts) {
        text += (text.empty() ? "" : ", ") + each;
    }
    return text;
}

NetSession* session() {
    return OnlineMatch::instance().session();
}

// The guest's line in the lobby: the host's arena as it chooses it.
std::string guestWaitLine(const NetSession* running) {
    // Empty for the host and when no session runs, which leaves that line of the lobby blank.
    if (running == nullptr || running->role() == NetSession::Role::Host) {
        return "";
    }
    const std::string waiting = "waiting for the host to start";
    return running->arena().empty() ? waiting : "Arena: " + running->arena() + "; " + waiting;
}

InputSlot& slot(int index) {
    return InputManager::instance().slot(index);
}

}  // namespace

// Lower case passes too, since the letter is looked up in upper case and update later rewrites the
// field that way. The cast to unsigned char is needed because isalnum and toupper are undefined
// for negative values. The isalnum test also keeps out a zero character, which strchr would find
// at the alphabet's end.
bool OnlineState::codeCharacter(char typed) {
    const auto code = static_cast<unsigned char>(typed);
    return code < 128 && std::isalnum(code) != 0 &&
           std::strchr(RoomCode::alphabet, std::toupper(code)) != nullptr;
}

// Cuts the code alphabet into rows of eight, once, with the remainder in the last row.
// joinEntryOfCode counts on there being four rows, so an alphabet that is not 25 to 32 characters
// long needs that constant changed as well.
const std::vector<std::string>& OnlineState::keyboardRows() {
    static const std::vector<std::string> rows = [] {
        const std::string all = RoomCode::alphabet;
        std::vector<std::string> cut;
        for (std::size_t at = 0; at < all.size(); at += 8) {
            cut.push_back(all.substr(at, 8));
        }
        return cut;
    }();
    return rows;
}

// The code as refresh last took it from the room while hosting. It is empty in other views and
// until the lobby has given a code, even though the label then shows "…".
std::string OnlineState::shownCode() const {
    return shownCode_;
}

// Enough for an IPv4 address, a plain host name and a :PORT after either. Bytes from 128 up are
// refused before isalnum can judge them by the locale.
bool OnlineState::addressCharacter(char typed) {
    const auto code = static_cast<unsigned char>(typed);
    return code < 128 && (std::isalnum(code) != 0 || typed == '.' || typed == ':' || typed == '-');
}

// Starts from the first view, but the last line may go straight to another one when a session is
// already running, such as one begun from the command line. The address given to follow is taken
// over once and cleared, so a later visit does not show it again. It counts as a join by address:
// if it fails, the address view opens with it filled in.
void OnlineState::init(StateManager& stateManager, std::shared_ptr<sf::RenderWindow> window) {
    gui.setTarget(*window);
    manager = &stateManager;
    showBackdrop();
    recent_ = RecentHosts(
        recentHostsFile.value_or(RecentHosts::besideSettings(CurrentSettings::instance().file())));
    recent_.load(std::cerr);
    view_ = View::Choose;
    ownView_ = View::Choose;
    joining_ = followed_;
    joinedByCode_ = false;
    followed_.clear();
    note_.clear();
    show(wantedView());
}

// Has to come before init, which reads and clears the address. The port is the one that host()
// listens on and that the hosting texts name.
void OnlineState::follow(std::uint16_t hostedPort, const std::string& joinedAddress) {
    port = hostedPort;
    followed_ = joinedAddress;
}

// Decides the view from the session, and without one from view_, the view on screen, and ownView_,
// the view the player chose here. Because view_ is read as the state before the change, update
// must call this before show replaces it.
OnlineState::View OnlineState::wantedView() const {
    const NetSession* running = session();
    if (running == nullptr) {
        if (OnlineMatch::instance().joiningRoom()) {
            return View::Connecting;
        }
        // With neither a session nor a room being joined, a screen still on Connecting means that
        // the attempt has failed.
        if (view_ == View::Connecting) {
            // A join that failed: the address or code again, to try once more or to change.
            return joinedByCode_ ? View::JoinCode : View::Join;
        }
        // A session that went while this screen showed it has ended: it says why.
        const bool hadSession =
            view_ != View::Choose && view_ != View::Join && view_ != View::JoinCode;
        // Hosting, Lobby and Ended count as having had a session, so Ended stays until the player
        // leaves it, while the three choosing views keep to ownView_.
        return hadSession ? View::Ended : ownView_;
    }
    switch (running->phase()) {
        case NetSession::Phase::Waiting:
            return running->role() == NetSession::Role::Host ? View::Hosting : View::Connecting;
        case NetSession::Phase::Lobby:
        case NetSession::Phase::Playing:
            return View::Lobby;
        default:
            return View::Ended;
    }
}

// The order matters: the chooseIn methods, stepArena's entry and joinEntryOfCode go by index. The
// first view is matched by text instead, because "Join" is there only with a lobby and shifts the
// entries after it.
std::vector<std::string> OnlineState::entriesOf(View view) const {
    switch (view) {
        case View::Choose:
            if (OnlineMatch::instance().lobby().empty()) {
                return {"Host", "Join by address", "Back"};
            }
            return {"Host", "Join", "Join by address", "Back"};
        case View::JoinCode: {
            std::vector<std::string> entries;
            // Blank entries hold the places of the keyboard rows; showKeyboard writes the keys
            // into them once the menu is built.
            for (std::size_t row = 0; row < keyboardRows().size(); ++row) {
                entries.push_back("");
            }
            entries.push_back("Join");
            entries.push_back("Back");
            return entries;
        }
        case View::Join: {
            std::vector<std::string> entries = {"Join"};
            for (const std::string& address : recent_.addresses()) {
                entries.push_back(address);
            }
            entries.push_back("Back");
            return entries;
        }
        case View::Lobby:
            if (OnlineMatch::instance().hosting()) {
                return {"Arena: < " + Arenas::instance().chosen().name + " >", "Start", "Back"};
            }
            return {"Back"};
        default:
            return {"Back"};
    }
}

// Each view is built anew: its entries and lines differ.
void OnlineState::show(View view) {
    view_ = view;
    gui.removeAllWidgets();
    // update takes a set field_ to mean that the view has something to type into, so the old one
    // must go before the views without a field are built.
    field_ = nullptr;
    auto title = ui::Label::create();
    title->setTextSize(titleTextSize);
    title->setPosition(0.f, titleTop);
    gui.add(title, "title");
    setLine("title", view == View::Lobby ? "Online match" : "Online play");
    for (std::size_t line = 0; line < std::size(lineNames); ++line) {
        addLine(lineNames[line], lineTextSize, linesTop + lineSpacing * static_cast<float>(line));
    }
    float top = entriesTop;
    if (view == View::Join) {
        buildField(RecentHosts::maxAddressLength, addressCharacter, fieldWidth);
        top = joinEntriesTop;
    }
    if (view == View::JoinCode) {
        buildField(RoomCode::length, codeCharacter, codeFieldWidth);
        top = joinEntriesTop;
        keyColumn_ = 0;
    }
    shownCode_.clear();
    const bool roomHosted = view == View::Hosting && OnlineMatch::instance().room() != nullptr;
    if (view == View::Hosting) {
        // Asked once: the system is asked for every interface.
        addresses_ = OnlineMatch::localAddresses();
    }
    if (roomHosted) {
        auto code = ui::Label::create();
        code->setTextSize(codeTextSize);
        code->setPosition(0.f, codeTop);
        gui.add(code, "code");
        // The first line stays at 250, above the code at 300. The other two move below it, to 470
        // and 526, and the entries start at 660.
        for (std::size_t line = 1; line < std::size(lineNames); ++line) {
            gui.get<ui::Label>(lineNames[line])
                ->setPosition(0.f, roomLinesTop + lineSpacing * static_cast<float>(line - 1));
        }
        top = roomEntriesTop;
    }
    // Built after the branches above have settled top, since the field or the large code pushes
    // the entries down.
    choices_.build(gui, "entry", entriesOf(view), centreX, top, entrySpacing, entryTextSize);
    // Letters are typed into the field, not steps of the highlight.
    choices_.lettersMove = view != View::Join && view != View::JoinCode;
    if (view == View::JoinCode) {
        showKeyboard();
    }
    // entriesOf has just written this name into the lobby's arena entry; refresh compares against
    // it to see when the entry is out of date.
    shownArena_ = Arenas::instance().chosen().name;
    addLine("note", noteTextSize, noteTop);
    gui.get<ui::Label>("note")->setTextColor(warning);
    addLine("hint", hintTextSize, hintTop);
    if (view == View::Lobby) {
        addSeatCaptions();
    }
    // The note's label is new and blank, so the text kept in note_ is written again. That is how a
    // message set before show survives the change of view.
    setNote(note_);
    refresh();
}

// Serves both the address and the code, which differ in length, accepted characters and width. The
// widget is called "address" either way.
void OnlineState::buildField(std::size_t maxLength, bool (*accepts)(char), float width) {
    field_ = ui::TextField::create(maxLength, accepts);
    field_->setTextSize(fieldTextSize);
    // "Wy" has a tall letter and one that goes below the line, so the height fits typed text
    // whatever it is.
    const sf::Vector2f size = ui::TextBox::fittedSize("Wy", fieldTextSize);
    field_->setSize(width, size.y + 2.f * fieldMargin);
    field_->setTextOffset({fieldMargin * 2.f, fieldMargin});
    field_->setPosition(std::round(centreX - width / 2.f), fieldTop);
    field_->setTextColor(white);
    field_->setBackgroundColor(fieldColour);
    field_->setBorderColor(white);
    field_->setFocused(true);
    gui.add(field_, "address");
    // The new field is empty, and the remembered text must match it, or update would take the
    // difference for typing and move the highlight.
    typedBefore_.clear();
}

// Each row's keys spaced out, the highlighted row's key in brackets.
void OnlineState::showKeyboard() {
    const std::vector<std::string>& rows = keyboardRows();
    for (std::size_t row = 0; row < rows.size(); ++row) {
        std::vector<std::string> keys;
        for (const char key : rows[row]) {
            keys.emplace_back(1, key);
        }
        // The delete key comes after the last row's characters, at the column equal to their
        // number. pressKey and the clamp in update both rely on that place.
        if (row + 1 == rows.size()) {
            keys.emplace_back(deleteKey);
        }
        const bool highlighted = choices_.selection() == static_cast<int>(row);
        std::string text;
        for (std::size_t column = 0; column < keys.size(); ++column) {
            const bool at = highlighted && static_cast<int>(column) == keyColumn_;
            text += (column == 0 ? "" : "  ") + (at ? "[" + keys[column] + "]" : keys[column]);
        }
        if (choices_.entries()[row]->getText() != text) {
            choices_.setText(static_cast<int>(row), text);
        }
    }
}

// Adds the highlighted key of the row to the code, or takes the last character off for the delete
// key. Deleting from an empty code and adding to a full one change nothing. It needs the code
// view's field to exist and row to be one of the keyboard's.
void OnlineState::pressKey(int row) {
    const std::string& keys = keyboardRows()[static_cast<std::size_t>(row)];
    const bool lastRow = row + 1 == static_cast<int>(keyboardRows().size());
    std::string code = field_->value();
    if (lastRow && keyColumn_ == static_cast<int>(keys.size())) {
        if (!code.empty()) {
            code.pop_back();
        }
    } else if (code.size() < RoomCode::length) {
        code += keys[static_cast<std::size_t>(keyColumn_)];
    }
    field_->setValue(code);
    // Without this, update would see the change as typing and jump to "Join" after each key,
    // taking a pad's player off the keyboard.
    typedBefore_ = code;
    if (code.size() == RoomCode::length) {
        // Complete: the next confirm joins.
        choices_.select(joinEntryOfCode);
    }
}

// The label starts blank at the left edge; setLine centres it once it has a text.
void OnlineState::addLine(const std::string& name, unsigned int textSize, float top) {
    auto label = ui::Label::create();
    label->setTextSize(textSize);
    label->setPosition(0.f, top);
    gui.add(label, name);
}

// Centred on the screen's middle line.
void OnlineState::setLine(const std::string& name, const std::string& text) {
    auto label = gui.get<ui::Label>(name);
    // A view without this label is passed over, and an unchanged text is left alone, as refresh
    // calls this in most frames.
    if (label == nullptr || label->getText() == text) {
        return;
    }
    label->setText(text);
    // Only x changes, so the lines that show moved under the room code keep their height. Rounding
    // puts the text on whole pixels: a label 301 wide goes to 810 rather than 809.5.
    label->setPosition(std::round(centreX - label->getFullSize().x / 2.f), label->getPosition().y);
}

void OnlineState::addSeatCaptions() {
    for (const char* name : {"p1seat", "p2seat"}) {
        auto box = ui::TextBox::create();
        box->setTextSize(seatTextSize);
        box->setBackgroundColor(transparent);
        box->setBorderColor(transparent);
        box->setPosition(seatMargin, seatTop);
        gui.add(box, name);
    }
    showSeats();
}

// Can be called at any time: without the captions on screen it stops at the first missing box.
// Each box is fitted to its text again, as a caption changes with the device in the slot.
void OnlineState::showSeats() {
    for (int index : {0, 1}) {
        auto box = gui.get<ui::TextBox>(index == 0 ? "p1seat" : "p2seat");
        if (box == nullptr) {
            return;
        }
        const std::string text = seatCaption(slot(index));
        box->setText(text);
        box->setTextColor(slot(index).ready() ? highlight : white);
        const sf::Vector2f size = ui::TextBox::fittedSize(text, seatTextSize);
        box->setSize(size.x, size.y);
        if (index == 1) {
            // Player 2 keeps to the right edge, however long its text.
            const float right = static_cast<float>(Application::pictureWidth) - seatMargin;
            box->setPosition(std::round(right - size.x), seatTop);
        }
    }
}

// The text is kept in note_ as well as in the label, because show throws the labels away.
void OnlineState::setNote(const std::string& text) {
    note_ = text;
    setLine("note", text);
}

std::string OnlineState::note() const {
    return note_;
}

std::vector<std::string> OnlineState::lines() const {
    std::vector<std::string> shown;
    for (const char* name : lineNames) {
        if (auto label = gui.get<ui::Label>(name); label != nullptr && !label->getText().empty()) {
            shown.push_back(label->getText());
        }
    }
    return shown;
}

// The texts that follow the session: addresses, the round trip, the seats.
void OnlineState::refresh() {
    const OnlineMatch& online = OnlineMatch::instance();
    std::string texts[3];
    std::string hint = "Up and down choose; Enter, a click or a pad's A confirms; Escape goes back";
    switch (view_) {
        case View::Choose:
            texts[0] = "Play against someone on another computer";
            if (online.lobby().empty()) {
                texts[1] = "Host: wait for the other player here.  Join: type the host's address";
                texts[2] =
                    "For room codes, set lobby = \"host:port\" in settings.toml, "
                    "or start the game with --lobby HOST:PORT";
            } else {
                texts[1] = "Host: get a room code for your friend.  Join: type your friend's code";
                texts[2] = "Room codes through the lobby at " + online.lobby();
            }
            break;
        case View::JoinCode:
            texts[0] = "Type the room code your friend's screen shows";
            texts[1] = "or pick its characters below with a pad";
            hint =
                "Type the code, Enter joins; a pad picks keys with the stick and A; "
                "Escape goes back";
            break;
        // Two layouts share this view. With a room, the code and how the room stands come first
        // and the address is a fallback; without one, the port and the addresses are all the other
        // player has to go by.
        case View::Hosting:
            if (const RoomClient* room = online.room()) {
                texts[0] = "Your friend joins with this room code:";
                texts[1] = online.roomLine();
                texts[2] = "or by address: " +
                           (addresses_.empty() ? std::string("none") : joined(addresses_)) +
                           ", port " + portText(port);
                shownCode_ = room->code();
                setLine("code", room->code().empty() ? "…" : room->code());
                // Written on each refresh, so a notice that no longer holds disappears, and any
                // other note is replaced in this view.
                setNote(online.roomNotice());
                break;
            }
            texts[0] = "waiting for a player to join on port " + portText(port);
            texts[1] = addresses_.empty() ? "This computer has no network address"
                                          : "This computer's addresses: " + joined(addresses_);
            // When nothing asks the router, the line tells the player what has to be set up by
            // hand.
            texts[2] = online.routerLine();
            if (texts[2].empty()) {
                texts[2] = "Over the internet, the router forwards UDP port " + portText(port) +
                           " to this computer";
            }
            break;
        case View::Join:
            texts[0] =
                "Type the host's address, and :PORT when not " + portText(NetSession::defaultPort);
            texts[1] = recent_.addresses().empty()
                           ? ""
                           : "or choose one of the addresses used last, under \"Join\"";
            hint = "Type the address, Enter joins; up and down pick; Escape goes back";
            break;
        case View::Connecting:
            // A join by code names its room and how far it has come; otherwise the address is
            // named, or "the host" when none is known.
            if (joinedByCode_ && online.room() != nullptr) {
                texts[0] = "room " + online.room()->code() + ": " + online.roomLine();
                break;
            }
            texts[0] = "connecting to " + (joining_.empty() ? "the host" : joining_) + "…";
            break;
        case View::Lobby: {
            const NetSession* running = session();
            texts[0] = "Playing with " +
                       (running != nullptr ? running->peerName() : std::string("the other player"));
            texts[1] = online.delayLine();
            texts[2] = guestWaitLine(running);
            hint = localPlayerSeated() ? "" : "Take your seat: press " + joinWays() + ". ";
            hint += online.hosting() ? "Left and right choose the arena; Escape leaves"
                                     : "Escape leaves the online match";
            break;
        }
        case View::Ended:
            texts[0] = online.message().empty() ? "The online match is over" : online.message();
            break;
    }
    for (std::size_t line = 0; line < std::size(lineNames); ++line) {
        setLine(lineNames[line], texts[line]);
    }
    setLine("hint", hint);
    if (view_ == View::Lobby) {
        showSeats();
        // The host hands its current choice to the session, and the guest reads it back through
        // arena() in guestWaitLine.
        if (NetSession* running = session(); running != nullptr && online.hosting()) {
            running->showArena(Arenas::instance().chosen().name);
        }
        if (online.hosting() && shownArena_ != Arenas::instance().chosen().name) {
            shownArena_ = Arenas::instance().chosen().name;
            choices_.setText(0, entriesOf(View::Lobby).front());
        }
    }
}

// The order of the steps matters: seats first, then a change of view, then back, typing and the
// menu. Most steps return after acting, so that one press does one thing and no step works on
// widgets that have just been rebuilt.
void OnlineState::update(sf::Time dt) {
    InputManager& input = InputManager::instance();
    input.bindPads();
    // The press that seats the local player does nothing else.
    const bool seatChanged = view_ == View::Lobby && seatPlayers();
    // Before a session, as in the menu, a device not seated yet sits down
    // with its confirm, and that press acts too.
    const bool ownChoice = view_ == View::Choose || view_ == View::Join;
    const int newcomers = ownChoice ? input.admitNewcomers() : 0;
    if (const View wanted = wantedView(); wanted != view_) {
        // joining_ can also come from follow, so an address joined from the command line is kept
        // too. Codes are left out, as the list holds addresses.
        if (wanted == View::Lobby && !joining_.empty() && !joinedByCode_) {
            // The host answered: the address is worth keeping.
            recent_.remember(joining_, std::cerr);
        }
        // A failed join needs more than show: the message and the text to try again have to be put
        // back.
        if (wanted == View::Join || wanted == View::JoinCode) {
            showFailedJoin();
            return;
        }
        show(wanted);
        return;
    }
    // Returning here keeps the confirm that took the seat from also choosing the highlighted
    // entry, such as "Start".
    if (seatChanged) {
        refresh();
        return;
    }
    if (pressedInFrame({}, {controls::unusedEastButton})) {
        goBack();
        return;
    }
    // pressKey and showFailedJoin set typedBefore_ along with the field, so a difference here
    // comes from the keyboard.
    if (field_ != nullptr && field_->value() != typedBefore_) {
        if (view_ == View::JoinCode) {
            std::string upper = field_->value();
            for (char& c : upper) {
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            }
            // Put back before typedBefore_ is taken from the field; the other way round, the
            // change to upper case would look like new typing in the next frame.
            field_->setValue(upper);
        }
        // Whatever is typed is for "Join", which Enter then chooses.
        typedBefore_ = field_->value();
        choices_.select(view_ == View::JoinCode ? joinEntryOfCode : 0);
    }
    if (view_ == View::JoinCode && choices_.selection() < joinEntryOfCode) {
        const std::size_t row = static_cast<std::size_t>(choices_.selection());
        const int keys = static_cast<int>(keyboardRows()[row].size()) +
                         (row + 1 == keyboardRows().size() ? 1 : 0);
        // Stops at the row's ends instead of wrapping, and pulls the column in after a move to a
        // shorter row. A full row of eight gives columns 0 to 7; a last row of six characters
        // gives 0 to 6, with the delete key at 6.
        keyColumn_ = std::clamp(keyColumn_ + choices_.sideways(dt.asSeconds()), 0, keys - 1);
    }
    int chosen = choices_.update(dt.asSeconds());
    // The device sat down only in this frame, so if the menu reports no choice, its confirm is
    // taken as choosing the highlighted entry.
    if (chosen == ChoiceMenu::none && newcomers > 0) {
        chosen = choices_.selection();
    }
    // The action may have built another view or left the screen, so nothing below may go on with
    // the old entries.
    if (chosen != ChoiceMenu::none) {
        actOnChoice(chosen);
        return;
    }
    if (view_ == View::Lobby && OnlineMatch::instance().hosting() && choices_.selection() == 0) {
        stepArena(choices_.sideways(dt.asSeconds()));
    }
    if (view_ == View::JoinCode) {
        showKeyboard();
    }
    refresh();
}

// In the lobby the local player takes or leaves the one slot this side has.
bool OnlineState::seatPlayers() {
    InputManager& input = InputManager::instance();
    const int joined = input.admitNewcomers();
    const int left = input.releaseLeavers();
    if (joined + left == 0) {
        return false;
    }
    setNote("");
    return true;
}

// Hosting, Connecting and Ended have "Back" as their one entry, so any choice there goes back.
void OnlineState::actOnChoice(int chosen) {
    switch (view_) {
        case View::Choose:
            chooseFirst(chosen);
            return;
        case View::Join:
            chooseInJoin(chosen);
            return;
        case View::JoinCode:
            chooseInJoinCode(chosen);
            return;
        case View::Lobby:
            chooseInLobby(chosen);
            return;
        default:
            goBack();
            return;
    }
}

// Compares texts because the numbers shift: "Join by address" is entry 1 without a lobby and entry
// 2 with one.
void OnlineState::chooseFirst(int chosen) {
    setNote("");
    const std::vector<std::string> entries = entriesOf(View::Choose);
    const std::string& entry = entries[static_cast<std::size_t>(chosen)];
    if (entry == "Host") {
        host();
    } else if (entry == "Join") {
        // Set along with the view on screen; otherwise wantedView would still answer Choose, and
        // the next update would switch back.
        ownView_ = View::JoinCode;
        show(View::JoinCode);
    } else if (entry == "Join by address") {
        ownView_ = View::Join;
        show(View::Join);
    } else {
        goBack();
    }
}

void OnlineState::chooseInJoinCode(int chosen) {
    if (chosen < joinEntryOfCode) {
        pressKey(chosen);
    } else if (chosen == joinEntryOfCode) {
        joinCode(field_->value());
    } else {
        goBack();
    }
}

// Only the length is checked here, as the field and the keys already limit the characters. When
// joinRoom refuses, the view and the typed code stay and the note says why.
void OnlineState::joinCode(const std::string& code) {
    if (code.size() != RoomCode::length) {
        setNote("The room code has " + std::to_string(RoomCode::length) +
                " characters: type the one your friend's screen shows");
        return;
    }
    // Marks how this join was made, so that a later failure returns to the code view and update
    // does not store the code as an address.
    joinedByCode_ = true;
    joining_.clear();
    if (!OnlineMatch::instance().joinRoom(code)) {
        setNote(OnlineMatch::instance().message());
        return;
    }
    joining_ = code;
    setNote("");
    show(wantedView());
}

// Entry 0 joins what is typed, the recent addresses follow, and "Back" is last. With two
// addresses, 1 and 2 pick them and 3 goes back.
void OnlineState::chooseInJoin(int chosen) {
    const int recentCount = static_cast<int>(recent_.addresses().size());
    if (chosen == 0) {
        join(field_->value());
    } else if (chosen <= recentCount) {
        // A reference into the recent list, so the list must not change while join runs; update
        // adds to it later, once the host has answered.
        const std::string& address = recent_.addresses()[static_cast<std::size_t>(chosen - 1)];
        field_->setValue(address);
        join(address);
    } else {
        goBack();
    }
}

void OnlineState::chooseInLobby(int chosen) {
    if (!OnlineMatch::instance().hosting()) {
        goBack();
        return;
    }
    // Confirming the arena entry with a key or a pad steps forward, and so does a click on its
    // right half.
    if (chosen == 0) {
        // A click on the left half of the entry steps back, as on its "<".
        const auto entry = choices_.entries().front();
        const bool clicked = InputManager::instance().mousePressed(sf::Mouse::Left);
        const float middle = entry->getPosition().x + entry->getSize().x / 2.f;
        stepArena(clicked && InputManager::instance().pointer().x < middle ? -1 : 1);
    } else if (chosen == 1) {
        start();
    } else {
        goBack();
    }
}

// A step of 0 means no sideways input in this frame. Otherwise refresh rewrites the entry and
// passes the new arena to the session.
void OnlineState::stepArena(int step) {
    if (step == 0) {
        return;
    }
    Arenas::instance().step(step);
    refresh();
}

void OnlineState::host() {
    if (!OnlineMatch::instance().host(port)) {
        setNote(OnlineMatch::instance().message());
        return;
    }
    show(wantedView());
}

// joining_ is set only after the join has been accepted, so it names the address being tried, for
// the Connecting text and for a retry. A refused address leaves the player in the field with the
// reason in the note.
void OnlineState::join(const std::string& address) {
    if (address.empty()) {
        setNote("Type the host's address first: the one its online screen shows");
        return;
    }
    joinedByCode_ = false;
    if (!OnlineMatch::instance().join(address)) {
        setNote(OnlineMatch::instance().message());
        return;
    }
    joining_ = address;
    setNote("");
    show(wantedView());
}

// The message goes into note_ before show, which writes it to the new label. The address or code
// goes in after show, which has just built an empty field, and typedBefore_ follows so that this
// does not count as typing.
void OnlineState::showFailedJoin() {
    ownView_ = joinedByCode_ ? View::JoinCode : View::Join;
    note_ = OnlineMatch::instance().message();
    show(ownView_);
    field_->setValue(joining_);
    typedBefore_ = field_->value();
}

void OnlineState::start() {
    if (!localPlayerSeated()) {
        setNote("Take your seat first: press " + joinWays());
        return;
    }
    OnlineMatch& online = OnlineMatch::instance();
    // startMatch returns nothing, so a refusal is recognised by the message having changed across
    // the call.
    const std::string before = online.message();
    online.startMatch(Arenas::instance().chosen().path);
    // An arena that cannot be read is refused here, before the other side hears of it.
    if (online.message() != before) {
        setNote(online.message());
    }
}

// A device that would yield its slot does not count as the player having sat down. ready() is
// asked first, so the device is looked at only in a slot that has one ready.
bool OnlineState::localPlayerSeated() const {
    const InputSlot& own = slot(OnlineMatch::instance().localSlot());
    return own.ready() && !own.device->yieldsSlot();
}

bool OnlineState::takeEscape() {
    goBack();
    return true;
}

// From the two typing views this is one step back to the first choice, with the note cleared; from
// the others it leaves for the menu.
void OnlineState::goBack() {
    if (view_ == View::Join || view_ == View::JoinCode) {
        ownView_ = View::Choose;
        setNote("");
        show(View::Choose);
        return;
    }
    leaveToMenu();
}

void OnlineState::leaveToMenu() {
    if (session() != nullptr) {
        OnlineMatch::instance().leave();
    }
    manager->switchState("menu");
}

void OnlineState::cleanup() {
    // Let go together with the widgets, so the screen does not hold on to a field that is no
    // longer shown.
    field_ = nullptr;
    gui.removeAllWidgets();
    GameObjectManager::instance().clear();
}
